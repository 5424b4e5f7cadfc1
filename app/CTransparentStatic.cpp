#include "CTransparentStatic.h"

#include "CTQExcelApp.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The text is laid out in a fixed box and breaks only where it holds a
// line break.
const QRect kTextBox(0, 0, 400, 100);

} // namespace

void CTransparentStatic::SetWindowText(const QString& text)
{
    m_strText = text;
    update();
}

QSize CTransparentStatic::TextSize() const
{
    return QFontMetrics(TextFont()).boundingRect(kTextBox, Qt::AlignLeft | Qt::AlignTop, m_strText).size();
}

QFont CTransparentStatic::TextFont() const
{
    return TheApp() ? TheApp()->GetAppFont() : font();
}

void CTransparentStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(TextFont());
    painter.setPen(m_clrText);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.drawText(kTextBox, Qt::AlignLeft | Qt::AlignTop, m_strText);
}
