/*
 * Provides the shared part of every wizard page: a one-pixel plain box frame whose control id
 * follows its index. It also keeps the frame and document links set once by Attach and holds hooks
 * that do nothing until a page overrides them. Commands go to the page first and then to the
 * frame. Painting lays the window colour, the background picture and the page's texts under the
 * border, and DocumentOf finds the page that holds a widget.
 */
#include "CWizardPage.h"

#include "CExcelIMageDC.h"
#include "CMainFrame.h"
#include "CTQExcelApp.h"
#include "ResourceArt.h"
#include "ResourceIds.h"

#include <QPainter>

CWizardPage::CWizardPage(int index, QWidget* parent) : QFrame(parent), m_nIndex(index)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setProperty("controlId", res::kIdFirstPage + index);
}

void CWizardPage::Attach(CMainFrame* frame, CTQExcelDoc* document)
{
    m_pFrame = frame;
    m_pDocument = document;
}

void CWizardPage::OnShowWindow(bool) {}

void CWizardPage::OnUpdate(CWizardPage*) {}

bool CWizardPage::OnCmdMsg(int) { return false; }

bool CWizardPage::OnUpdateCmdUI(int, bool&) const { return false; }

bool CWizardPage::ForwardToolsSave()
{
    // Without a frame nothing is saved, but the command still counts as handled.
    if (m_pFrame)
        m_pFrame->OnSaveFile();
    return true;
}

bool CWizardPage::EnableToolsSave(int id, bool& enabled)
{
    if (id != res::kCmdToolsSave)
        return false;
    enabled = true;
    return true;
}

void CWizardPage::SendCommand(int id)
{
    // A command the page does not handle goes to the frame; without a frame it is dropped.
    if (!OnCmdMsg(id) && m_pFrame)
        m_pFrame->OnFrameCommand(id);
}

void CWizardPage::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QRect client = contentsRect();
        painter.fillRect(client, QColor::fromRgb(res::kWindowColor));
        // After the translation, the background and the text rectangles use client coordinates, so
        // (0,0) lies just inside the border.
        painter.translate(client.topLeft());
        CExcelIMageDC background;
        background.DrawBackground(res::kBmpBackground, painter,
                                  QRect(QPoint(0, 0), client.size()));
        if (TheApp())
            painter.setFont(TheApp()->GetAppFont());
        painter.setPen(Qt::black);
        for (const SPageText& text : PageTexts())
            painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignTop, text.text);
    }
    QFrame::paintEvent(event);
}

std::vector<CWizardPage::SPageText> CWizardPage::PageTexts() const { return {}; }

CTQExcelDoc* DocumentOf(QWidget* widget)
{
    // The walk stops at the nearest page ancestor and answers its document, which is null before
    // Attach.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* page = dynamic_cast<CWizardPage*>(w))
            return page->GetDocument();
    return nullptr;
}
