/*
 * Turns a BOOLERR cell into text: the error literal when flagged, else TRUE for any nonzero byte.
 */
#include "CExcelRecordBOOLERR.h"

#include "CConstData.h"

std::u16string CExcelRecordBOOLERR::GetText() const
{
    const uint8_t value = GetValue();
    if (IsError())
        return CConstData::GetErrorText(&value);
    return value != 0 ? u"TRUE" : u"FALSE";
}
