#pragma once

#include <QDialog>

class CTransStaticConfirmation;
class QPushButton;

// The "Confirm" dialog asked before a running job is stopped.
class CDlgProcesAlert : public QDialog {
public:
    static constexpr int kYes = 1;
    static constexpr int kNo = 2;

    explicit CDlgProcesAlert(QWidget* parent = nullptr);

    // Runs the dialog: kYes for Yes or Enter, kNo for No, Esc or the close box.
    int DoModal();

    CTransStaticConfirmation* GetQuestion() const { return m_pQuestion; }
    CTransStaticConfirmation* GetExplanation() const { return m_pExplanation; }
    QPushButton* GetYesButton() const { return m_pYes; }
    QPushButton* GetNoButton() const { return m_pNo; }

private:
    CTransStaticConfirmation* m_pExplanation;
    CTransStaticConfirmation* m_pQuestion;
    QPushButton* m_pYes;
    QPushButton* m_pNo;
};

// Asks "Cancel the process?" over parent and answers kYes or kNo.
int AskCancelProcess(QWidget* parent);
