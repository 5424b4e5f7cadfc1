#include "GeneralNumberText.h"

#include <cmath>

namespace {

// The most mantissa decimals General shows in E notation ("1.23457E+11").
constexpr int kMaxMantissaDecimals = 5;

// Trailing zeros of the decimals go, and the point with them when no
// decimal is left; the exponent part of an E text stays.
QString TrimDecimals(const QString& text)
{
    const qsizetype exponent = text.indexOf(QLatin1Char('E'));
    QString mantissa = exponent < 0 ? text : text.left(exponent);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    return exponent < 0 ? mantissa : mantissa + text.mid(exponent);
}

// Digits from the first that is not zero, up to the exponent.
int SignificantDigits(const QString& text)
{
    int digits = 0;
    bool started = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('E'))
            break;
        started = started || (c.isDigit() && c != QLatin1Char('0'));
        digits += started && c.isDigit() ? 1 : 0;
    }
    return digits;
}

// The decimal text with the most decimals below those shown that fits.
QString FittingDecimalText(const QString& shown, double value, const std::function<bool(const QString&)>& fits)
{
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    if (point < 0 || shown.contains(QLatin1Char('E')))
        return {};
    for (auto decimals = static_cast<int>(shown.size() - point - 2); decimals >= 0; --decimals) {
        const QString text = TrimDecimals(QString::number(value, 'f', decimals));
        // A value that is not zero never shows as zero.
        if (value != 0 && SignificantDigits(text) == 0)
            return {};
        if (fits(text))
            return text;
    }
    return {};
}

QString FittingExponentText(double value, const std::function<bool(const QString&)>& fits)
{
    for (int decimals = kMaxMantissaDecimals; decimals >= 0; --decimals) {
        const QString text = TrimDecimals(QString::number(value, 'E', decimals));
        if (fits(text))
            return text;
    }
    return {};
}

} // namespace

QString ShorterGeneralText(const QString& shown, double value, const std::function<bool(const QString&)>& fits)
{
    if (!std::isfinite(value))
        return {};
    const QString decimal = FittingDecimalText(shown, value, fits);
    const QString exponent = FittingExponentText(value, fits);
    if (exponent.isEmpty() || (!decimal.isEmpty() && SignificantDigits(decimal) >= SignificantDigits(exponent)))
        return decimal;
    return exponent;
}
