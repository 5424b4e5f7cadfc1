#pragma once

#include "CTransparentStatic.h"

// A label of the confirmation dialog, drawn in black with the confirmation font.
class CTransStaticConfirmation : public CTransparentStatic {
public:
    using CTransparentStatic::CTransparentStatic;

protected:
    QFont TextFont() const override;
};
