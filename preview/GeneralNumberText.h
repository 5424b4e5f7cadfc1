#pragma once

#include <QStringList>

// The shorter texts a spreadsheet tries, in this order, when a number in the
// General format does not fit its cell: fewer decimals, as long as the value
// does not round to zero, then E notation with fewer and fewer mantissa
// digits. `shown` is the text the General format gave; no text is repeated
// and none is the shown text itself. Empty for a value that is not finite.
QStringList ShorterGeneralTexts(const QString& shown, double value);
