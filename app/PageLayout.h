#pragma once

#include "PageMargins.h"

#include <QFrame>
#include <QRect>
#include <QWidget>

// The size of a page inside its border: the cx and cy of the layouts.
inline QSize ClientSize(const QFrame* page) { return page->contentsRect().size(); }

// A rectangle given in the page's client coordinates (inside its border), in
// the page's own.
inline QRect FromClient(const QFrame* page, const QRect& rect)
{
    return rect.translated(page->contentsRect().topLeft());
}

// Places child at a rectangle given in the page's client coordinates.
inline void PlaceInClient(const QFrame* page, QWidget* child, int x, int y, int width, int height)
{
    child->setGeometry(FromClient(page, QRect(x, y, width, height)));
}

// Where child lies in the page's client coordinates.
inline QRect ClientGeometry(const QFrame* page, const QWidget* child)
{
    return child->geometry().translated(-page->contentsRect().topLeft());
}
