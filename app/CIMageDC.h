#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// A picture resource loaded by id and copied, whole or stretched, in parts.
class CIMageDC {
public:
    virtual ~CIMageDC() = default;

    // True when the picture exists.
    bool LoadImage(int id);
    // Copies the w x h part at (sx, sy) unscaled to (x, y). Parts that fall
    // outside the picture draw nothing.
    bool DrawImage(QPainter& painter, int x, int y, int w, int h, int sx, int sy) const;
    // Copies the source part scaled onto the destination. Empty or inverted
    // rectangles (a window narrower than the picture's fixed parts) draw
    // nothing rather than a mirrored copy.
    bool StretchImage(QPainter& painter, const QRect& destination, const QRect& source) const;

    QSize Size() const { return m_image.size(); }

protected:
    QImage m_image;
    int m_nResourceId = 0;
};
