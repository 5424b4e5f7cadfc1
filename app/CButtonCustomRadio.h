#pragma once

#include <QRadioButton>

// The settings page's single-file radio button: a plain radio button.
class CButtonCustomRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
};
