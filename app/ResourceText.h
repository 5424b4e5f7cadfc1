#pragma once

#include <QString>

#include <string_view>

// A string-table text as a QString.
inline QString FromResource(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
