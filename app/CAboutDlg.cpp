/*
 * Builds the about box from resource strings and rectangles: a fixed-size dialog with a picture, a
 * version label, a notice label and a default OK button that accepts it. Each widget gets its
 * place from a dialog-unit rectangle converted to pixels. FitDialogToLabels is called only after
 * every label and button has its text and place.
 */
#include "CAboutDlg.h"

#include "CTransparentStatic.h"
#include "DialogSupport.h"
#include "ResourceDialogs.h"
#include "ResourceIds.h"
#include "ResourceStrings.h"

#include <QContextMenuEvent>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_pVersion(new CTransparentStatic(this)),
      m_pNotice(new CTransparentStatic(this)),
      m_pOk(new QPushButton(this))
{
    setWindowTitle(FromResource(res::kAboutCaption));
    setFont(DialogFont());
    setFixedSize(res::DluToPixels(res::kAboutDialog).size());
    QLabel* picture = AddDialogPicture(this, res::kBmpAbout);

    m_pVersion->setGeometry(res::DluToPixels(res::kAboutVersionRect));
    m_pVersion->SetWindowText(FromResource(res::kAboutVersion));
    m_pNotice->setGeometry(res::DluToPixels(res::kAboutNoticeRect));
    m_pNotice->SetWindowText(FromResource(res::kAboutNotice));

    m_pOk->setText(FromResource(res::kAboutOk));
    m_pOk->setGeometry(res::DluToPixels(res::kAboutOkRect));
    m_pOk->setDefault(true);
    // Called after all texts and rectangles are set, so it works on the final contents of both
    // labels and the button.
    FitDialogToLabels(this, picture, {m_pVersion, m_pNotice}, {m_pOk});
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
}

// Accepting the event swallows the right-click, so no context menu appears and the event does not
// pass on to the parent.
void CAboutDlg::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
