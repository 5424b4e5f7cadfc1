#pragma once

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "CTransparentStatic.h"
#include "ResourceArt.h"
#include "ResourceText.h"

#include <algorithm>
#include <initializer_list>

// The 8-point font the dialog templates are laid out in.
inline QFont DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// A picture that covers the whole dialog, under its other controls; where
// the dialog is wider than the picture, the window colour of the pictures
// continues it.
inline QLabel* AddDialogPicture(QWidget* dialog, int bitmapId)
{
    auto* picture = new QLabel(dialog);
    picture->setPixmap(QPixmap::fromImage(res::LoadBitmap(bitmapId)));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setAutoFillBackground(true);
    QPalette ground = picture->palette();
    ground.setColor(QPalette::Window, QColor::fromRgb(res::kWindowColor));
    picture->setPalette(ground);
    picture->setGeometry(0, 0, dialog->width(), dialog->height());
    picture->lower();
    return picture;
}

// Widens a dialog laid out from its template so that every label shows its
// whole text: a label takes its text's size, and the dialog grows by as much
// as the widest label outgrew the template, with the controls right of the
// labels' start moving along and the picture widening with it.
inline void FitDialogToLabels(QWidget* dialog, QLabel* picture, std::initializer_list<CTransparentStatic*> labels,
                              std::initializer_list<QWidget*> movers)
{
    int growth = 0;
    for (CTransparentStatic* label : labels) {
        const QSize text = label->TextSize();
        growth = std::max(growth, text.width() - label->width());
        label->resize(std::max(label->width(), text.width()), std::max(label->height(), text.height()));
    }
    if (growth <= 0)
        return;
    for (QWidget* mover : movers)
        mover->move(mover->x() + growth, mover->y());
    dialog->setFixedSize(dialog->width() + growth, dialog->height());
    picture->resize(dialog->size());
}
