/*
 * Declares the about box dialog. DoModal simply returns exec's result. The getters hand out the
 * two labels and the OK button; the dialog creates these and parents them to itself.
 */
#pragma once

#include <QDialog>

class CTransparentStatic;
class QPushButton;

// The about box: the product's picture, name, version and notice.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    CTransparentStatic* GetVersionLabel() const { return m_pVersion; }
    CTransparentStatic* GetNoticeLabel() const { return m_pNotice; }
    QPushButton* GetOkButton() const { return m_pOk; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CTransparentStatic* m_pVersion;
    CTransparentStatic* m_pNotice;
    QPushButton* m_pOk;
};
