#pragma once

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "ResourceArt.h"
#include "ResourceText.h"

// The 8-point font the dialog templates are laid out in.
inline QFont DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// A picture that covers the whole dialog, under its other controls.
inline QLabel* AddDialogPicture(QWidget* dialog, int bitmapId)
{
    auto* picture = new QLabel(dialog);
    picture->setPixmap(QPixmap::fromImage(res::LoadBitmap(bitmapId)));
    picture->setGeometry(0, 0, dialog->width(), dialog->height());
    picture->lower();
    return picture;
}
