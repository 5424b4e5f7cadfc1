#pragma once

#include <QLineEdit>

// The preview's formula bar: a plain edit.
class CEditFormulaBar : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};
