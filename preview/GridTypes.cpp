/*
 * Equality of two LOGFONT values, field by field, with the face name compared as raw bytes over
 * its whole array.
 */
#include "GridTypes.h"

#include <cstring>

bool LOGFONT::operator==(const LOGFONT& other) const
{
    return lfHeight == other.lfHeight && lfEscapement == other.lfEscapement &&
           lfOrientation == other.lfOrientation && lfWeight == other.lfWeight && lfItalic == other.lfItalic &&
           lfUnderline == other.lfUnderline && lfStrikeOut == other.lfStrikeOut && lfCharSet == other.lfCharSet &&
           std::memcmp(lfFaceName, other.lfFaceName, sizeof lfFaceName) == 0;
}
