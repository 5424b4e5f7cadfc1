#pragma once

#include <QString>

#include <functional>

// What a spreadsheet shows for a number in the General format whose text
// `shown` does not fit its cell: of the shorter texts that fit (fewer
// decimals, as long as the value does not round to zero, or E notation with
// fewer mantissa digits) the one that keeps the most significant digits, the
// decimal one when both keep as many. Empty when none fits or the value is
// not finite.
QString ShorterGeneralText(const QString& shown, double value, const std::function<bool(const QString&)>& fits);
