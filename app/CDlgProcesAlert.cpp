/*
 * Builds the Confirm dialog from resource strings and rectangles: a picture, a question label, an
 * explanation label, and Yes and No buttons. Every way of closing the dialog is reduced to kYes or
 * kNo. AskCancelProcess creates one on the stack over the given parent and returns its answer.
 */
#include "CDlgProcesAlert.h"

#include "CTransStaticConfirmation.h"
#include "DialogSupport.h"
#include "ResourceDialogs.h"
#include "ResourceIds.h"
#include "ResourceStrings.h"

#include <QPushButton>

CDlgProcesAlert::CDlgProcesAlert(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_pExplanation(new CTransStaticConfirmation(this)),
      m_pQuestion(new CTransStaticConfirmation(this)),
      m_pYes(new QPushButton(this)),
      m_pNo(new QPushButton(this))
{
    setWindowTitle(FromResource(res::kConfirmCaption));
    setFont(DialogFont());
    setFixedSize(res::DluToPixels(res::kConfirmDialog).size());
    QLabel* picture = AddDialogPicture(this, res::kBmpConfirmation);

    m_pQuestion->setGeometry(res::DluToPixels(res::kConfirmQuestionRect));
    m_pQuestion->SetWindowText(FromResource(res::kConfirmQuestion));
    m_pExplanation->setGeometry(res::DluToPixels(res::kConfirmExplanationRect));
    m_pExplanation->SetWindowText(FromResource(res::kConfirmExplanation));

    m_pYes->setText(FromResource(res::kConfirmYes));
    m_pYes->setGeometry(res::DluToPixels(res::kConfirmYesRect));
    m_pYes->setDefault(true);
    m_pNo->setText(FromResource(res::kConfirmNo));
    m_pNo->setGeometry(res::DluToPixels(res::kConfirmNoRect));
    // Called only after both labels and both buttons have their text and place.
    FitDialogToLabels(this, picture, {m_pQuestion, m_pExplanation}, {m_pYes, m_pNo});
    // done() with kYes or kNo makes exec return that code. Esc or the close box rejects the dialog
    // instead, and exec then returns 0.
    connect(m_pYes, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(m_pNo, &QPushButton::clicked, this, [this] { done(kNo); });
    // Keyboard focus starts on Yes, so Space answers Yes as well as Enter.
    m_pYes->setFocus();
}

// Any result other than kYes becomes kNo, including the 0 from a rejection, so callers only ever
// see these two values.
int CDlgProcesAlert::DoModal() { return exec() == kYes ? kYes : kNo; }

int AskCancelProcess(QWidget* parent)
{
    CDlgProcesAlert dialog(parent);
    return dialog.DoModal();
}
