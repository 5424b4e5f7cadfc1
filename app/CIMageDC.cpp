/*
 * Holds a picture loaded by resource id and draws parts of it with QPainter, either copied at
 * their own size or scaled. Both drawing calls return false only when no picture is loaded.
 * Drawing nothing because a part is empty or lies outside the picture still returns true.
 */
#include "CIMageDC.h"

#include "ResourceArt.h"

#include <QPainter>

bool CIMageDC::LoadImage(int id)
{
    // The id is kept even when loading fails.
    m_nResourceId = id;
    m_image = res::LoadBitmap(id);
    return !m_image.isNull();
}

bool CIMageDC::DrawImage(QPainter& painter, int x, int y, int w, int h, int sx, int sy) const
{
    if (m_image.isNull())
        return false;
    const QRect wanted(sx, sy, w, h);
    // Clipping the source and shifting the destination by the same amount keeps the visible pixels
    // in place; with sx = -5, drawing starts at picture x 0 and lands at x + 5.
    const QRect part = wanted.intersected(m_image.rect());
    if (part.isEmpty())
        return true;
    painter.drawImage(QPoint(x + part.x() - sx, y + part.y() - sy), m_image, part);
    return true;
}

bool CIMageDC::StretchImage(QPainter& painter, const QRect& destination, const QRect& source) const
{
    if (m_image.isNull())
        return false;
    if (destination.width() <= 0 || destination.height() <= 0 || source.width() <= 0 ||
        source.height() <= 0)
        return true;
    painter.drawImage(destination, m_image, source);
    return true;
}
