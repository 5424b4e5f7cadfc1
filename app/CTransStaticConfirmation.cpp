#include "CTransStaticConfirmation.h"

#include "CTQExcelApp.h"

QFont CTransStaticConfirmation::TextFont() const
{
    // The confirmation font is used when an application exists, otherwise the widget's own font.
    return TheApp() ? TheApp()->GetConfirmationFont() : font();
}
