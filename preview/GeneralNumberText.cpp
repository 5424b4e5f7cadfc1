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

void AddOnce(QStringList& texts, const QString& shown, const QString& text)
{
    if (text != shown && !texts.contains(text))
        texts.append(text);
}

} // namespace

QStringList ShorterGeneralTexts(const QString& shown, double value)
{
    QStringList texts;
    if (!std::isfinite(value))
        return texts;
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    if (point >= 0 && !shown.contains(QLatin1Char('E'))) {
        for (auto decimals = static_cast<int>(shown.size() - point - 2); decimals >= 0; --decimals) {
            const QString text = TrimDecimals(QString::number(value, 'f', decimals));
            // A value that is not zero never shows as zero.
            if (value != 0 && (text == QLatin1String("0") || text == QLatin1String("-0")))
                break;
            AddOnce(texts, shown, text);
        }
    }
    for (int decimals = kMaxMantissaDecimals; decimals >= 0; --decimals)
        AddOnce(texts, shown, TrimDecimals(QString::number(value, 'E', decimals)));
    return texts;
}
