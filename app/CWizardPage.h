#pragma once

#include <QFrame>
#include <QRect>
#include <QString>

#include <vector>

class CMainFrame;
class CTQExcelDoc;

// The common part of the twelve wizard pages: a bordered child of the main
// frame that paints the wizard background and then its own drawing, belongs
// to the document, and takes part in command routing. The view manager
// calls the show hook on every switch, even when the page does not change.
class CWizardPage : public QFrame {
public:
    explicit CWizardPage(int index, QWidget* parent = nullptr);

    int PageIndex() const { return m_nIndex; }

    // Done once by the view manager when it creates the page.
    void Attach(CMainFrame* frame, CTQExcelDoc* document);
    CMainFrame* GetParentFrame() const { return m_pFrame; }
    CTQExcelDoc* GetDocument() const { return m_pDocument; }

    // The page was shown (true) or hidden (false) by the view manager.
    virtual void OnShowWindow(bool show);
    // The document's views are being updated; sender is the page that asked,
    // or null.
    virtual void OnUpdate(CWizardPage* sender);
    // Runs the command when the page handles it.
    virtual bool OnCmdMsg(int id);
    // Whether the page handles the command, and if so whether it is enabled
    // (a command no one handles is disabled).
    virtual bool OnUpdateCmdUI(int id, bool& enabled) const;

    // A control of the page sends a command: the page first, then the frame.
    void SendCommand(int id);

    // A text the page paints over its background: black, in the application
    // font, from the top-left of its rectangle (client coordinates), its
    // lines broken at line breaks only.
    struct SPageText {
        QRect rect;
        QString text;
    };
    // The texts the page paints; none by default.
    virtual std::vector<SPageText> PageTexts() const;

protected:
    // Tools > Save, which the pages that offer it hand to the main frame,
    // and its command state on those pages: always live.
    bool ForwardToolsSave();
    static bool EnableToolsSave(int id, bool& enabled);
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_nIndex;
    CMainFrame* m_pFrame = nullptr;
    CTQExcelDoc* m_pDocument = nullptr;
};

// The document of the page that holds widget, or null.
CTQExcelDoc* DocumentOf(QWidget* widget);
