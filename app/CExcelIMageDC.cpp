/*
 * Paints the wizard background from one picture. The corner pieces are copied at their own size,
 * and the top, left and bottom bands are stretched between them to fill the client rectangle.
 */
#include "CExcelIMageDC.h"

#include <QPainter>

bool CExcelIMageDC::DrawBackground(int id, QPainter& painter, const QRect& client)
{
    LoadImage(id);
    // right() + 1 is the width of a rectangle that starts at 0; a right edge of 799 gives 800.
    const int w = client.right() + 1;
    const int h = client.bottom() + 1;
    const int bw = m_image.width();
    const int bh = m_image.height();
    DrawImage(painter, 0, 0, 400, 225, 0, 0);
    DrawImage(painter, w - 200, 0, 200, 300, bw - 200, 0);
    DrawImage(painter, 0, h - 75, 200, 300, 0, bh - 75);
    StretchImage(painter, QRect(400, 0, w - 600, 60), QRect(400, 0, bw - 600, 60));
    StretchImage(painter, QRect(0, 225, 200, h - 300), QRect(0, 225, 200, bh - 300));
    StretchImage(painter, QRect(200, h - 20, w - 200, 20), QRect(200, bh - 20, bw - 200, 20));
    return true;
}
