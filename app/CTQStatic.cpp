/*
 * Paints its text at the top-left over a filled background, in the application font when an
 * application object exists.
 */
#include "CTQStatic.h"

#include "CTQExcelApp.h"

#include <QPainter>

CTQStatic::CTQStatic(QWidget* parent)
    : QWidget(parent),
      m_strText(QStringLiteral("DefailtText")),
      m_clrBackground(Qt::white),
      m_clrText(Qt::black)
{
}

void CTQStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_clrBackground);
    if (TheApp())
        painter.setFont(TheApp()->GetAppFont());
    painter.setPen(m_clrText);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, m_strText);
}
