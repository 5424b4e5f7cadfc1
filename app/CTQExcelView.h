#pragma once

#include <QWidget>

// The frame's first view: it fills the window until the first page is
// shown and draws nothing.
class CTQExcelView : public QWidget {
public:
    using QWidget::QWidget;
};
