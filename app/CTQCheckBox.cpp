/*
 * This check box draws its caption with a CTQStatic child to the right of the 15-pixel box and
 * counts a press anywhere in its rectangle as a hit on the button.
 */
#include "CTQCheckBox.h"

#include "CTQStatic.h"

#include <QResizeEvent>

CTQCheckBox::CTQCheckBox(QWidget* parent) : QCheckBox(parent), m_pLabel(new CTQStatic(this))
{
    // The label stays at 20 by 20 until the first resize moves it beside the box.
    m_pLabel->setGeometry(0, 0, 20, 20);
    m_pLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pLabel->SetText(QString());
}

void CTQCheckBox::SetText(const QString& text)
{
    m_strText = text;
    m_pLabel->SetText(text);
    m_pLabel->update();
}

void CTQCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    // The width is clamped at zero, so a check box narrower than the box gets an empty label.
    m_pLabel->setGeometry(kBoxWidth, 0, std::max(0, event->size().width() - kBoxWidth),
                          event->size().height());
}

bool CTQCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }
