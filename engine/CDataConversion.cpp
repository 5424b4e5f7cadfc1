/*
 * Turns BIFF8 cell values into numbers and dates. DecodeRK unpacks the packed RK form. SplitSerial
 * and SetSerialDate turn an Excel serial day into calendar parts through DateOfSerialDay and store
 * them in the date-time members.
 */
#include "CDataConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Running day totals at each month's end in 1900, with February given 29 days as Excel counts it,
// so serial 60 is 29 February 1900.
constexpr std::array<int64_t, 12> kDaysThrough1900 = {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int64_t kFirstDayOf1901 = 367;
constexpr int kSecondsPerDay = 86400;
// Outside this a serial day is no date Excel can show.
constexpr double kLargestSerial = static_cast<double>(kLastSerialDay + 1);

}  // namespace

double CDataConversion::DecodeRK(const uint8_t* bytes)
{
    const uint32_t rk = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // Bit 1 marks a signed 30-bit integer and bit 0 a value stored times 100: 0x193 leaves 0x190,
    // 400 / 4 = 100, then divided by 100 gives 1.
    const uint32_t bits = rk & 0xFFFFFFFCu;
    double number = 0;
    if (rk & 0x02) {
        int32_t integer = 0;
        std::memcpy(&integer, &bits, sizeof integer);
        number = static_cast<double>(integer / 4);  // arithmetic shift by 2 of a multiple of 4
    } else {
        // Otherwise the flag-cleared word becomes the high half of a double whose low half is
        // zero.
        const uint64_t wide = static_cast<uint64_t>(bits) << 32;
        std::memcpy(&number, &wide, sizeof number);
    }
    // Excel stores the hundredths of the value it shows; dividing gives that
    // value back exactly where a multiplication by 0.01 can miss it.
    return (rk & 0x01) ? number / 100 : number;
}

CivilDate CDataConversion::DateOfSerialDay(int64_t day)
{
    // From serial 367 the extra 1900 leap day lies behind, so counting from 30 December 1899 is
    // exact: 367 days later is 1 January 1901.
    if (day >= kFirstDayOf1901)
        return CivilFromDays(DaysFromCivil(1899, 12, 30) + day);
    CivilDate date;
    int64_t before = 0;
    for (size_t month = 0; month < kDaysThrough1900.size(); ++month) {
        // Earlier serials walk the table: day 45 stops at February because 60 >= 45, with before =
        // 31, giving day 14.
        if (kDaysThrough1900[month] >= day) {
            date.month = static_cast<int>(month + 1);
            break;
        }
        before = kDaysThrough1900[month];
    }
    date.day = static_cast<int>(day - before);
    return date;
}

void CDataConversion::SetMember(CDateTime& member, int year, int month, int day, int hour, int minute, int second)
{
    year = std::clamp(year, 1900, 9999);
    if (month == 0)
        year = 1;
    if (day == 0)
        day = 1;
    member.SetDateTime(year, month, day, hour, minute, second);
}

void CDataConversion::SetSerialDate(double value)
{
    // The negated less-than also sends NaN to the zero date-time.
    if (!(std::fabs(value) < kLargestSerial)) {
        m_dtSecond.SetDateTime(0, 0, 0, 0, 0, 0);
        return;
    }
    const CivilDate date = DateOfSerialDay(static_cast<int64_t>(value));
    SetMember(m_dtSecond, date.year, date.month, date.day, 1, 1, 1);
}

void CDataConversion::SplitSerial(double value, uint8_t& day, uint8_t& month, uint16_t& year, uint8_t& hour,
                                  uint8_t& minute, uint8_t& second)
{
    day = month = hour = minute = second = 0;
    year = 0;
    if (!(std::fabs(value) < kLargestSerial)) {
        m_dtFirst.SetDateTime(0, 0, 0, 0, 0, 0);
        m_dtSecond = m_dtFirst;
        return;
    }
    int64_t days = static_cast<int64_t>(value);
    // Seconds round to the nearest one; 0.9999999 of a day gives 86,400, which rolls into the next
    // day below.
    int seconds = static_cast<int>(std::fabs(value - static_cast<double>(days)) * kSecondsPerDay + 0.5);
    if (seconds >= kSecondsPerDay) {  // rounded up to the next midnight
        seconds -= kSecondsPerDay;
        days += value < 0 ? -1 : 1;
    }
    m_nDays = days;
    CivilDate date = DateOfSerialDay(days);
    // Serial 0 comes back as day 0 of January and is clamped to day 1.
    if (date.day == 0 || date.day > 31)
        date.day = 1;
    if (date.month == 0 || date.month > 12)
        date.month = 1;
    SetMember(m_dtFirst, date.year, date.month, date.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (days > kLastSerialDay)  // past 31 December 9999: no date to show
        m_dtFirst.SetDateTime(0, 0, 0, 0, 0, 0);
    m_dtSecond = m_dtFirst;
    day = static_cast<uint8_t>(date.day);
    month = static_cast<uint8_t>(date.month);
    year = static_cast<uint16_t>(date.year);
    hour = static_cast<uint8_t>(seconds / 3600);
    minute = static_cast<uint8_t>(seconds / 60 % 60);
    second = static_cast<uint8_t>(seconds % 60);
}
