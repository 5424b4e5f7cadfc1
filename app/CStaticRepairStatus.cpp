/*
 * Paints the stored status text black on white, aligned top-left, in the application font when the
 * application exists.
 */
#include "CStaticRepairStatus.h"

#include "CTQExcelApp.h"

#include <QPainter>

void CStaticRepairStatus::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (TheApp())
        painter.setFont(TheApp()->GetAppFont());
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, m_strStatus);
}
