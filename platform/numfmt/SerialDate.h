#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Excel's 1900 date system: serial day 1 is 1 January 1900, and day 60 is
// the 29 February 1900 that Excel keeps for compatibility with Lotus 1-2-3
// although that year was no leap year. Day 0 reads as "January 0, 1900".
struct CivilDate {
    int year = 1900;
    int month = 1;
    int day = 0;
};

// The last day Excel can show, 31 December 9999.
constexpr int64_t kLastSerialDay = 2958465;

// The two date systems of Excel workbooks. Serial day d of the 1904 system
// (day 0 is 1 January 1904) is day d + 1462 of the 1900 system.
enum class EDateSystem : uint8_t { Jan1900, Jan1904 };
constexpr int64_t kDate1904Offset = 1462;

// Only for 0 <= day <= kLastSerialDay.
CivilDate CivilFromSerialDay(int64_t day);
// Days from 1 January 1970 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(int64_t days);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// 0 = Sunday; follows Excel, which counts 1 January 1900 as a Sunday.
int WeekdayOfSerialDay(int64_t day);

std::string_view MonthName(int month);       // 1..12, "January"
std::string_view WeekdayName(int weekday);   // 0..6, "Sunday"

// A calendar date and time of day with a validity status: what the built-in
// renderers print with strftime-like patterns.
class CDateTime {
public:
    CDateTime() = default;
    virtual ~CDateTime() = default;

    // Stores the parts and marks the value invalid when they are no real
    // date (29 February 1900 included) or no time of day (hour 24 included).
    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
    bool IsValid() const { return m_bValid; }

    // %m %d %Y %y %b %H %I %M %S %p; other characters stand for themselves.
    // An invalid value prints as empty text.
    std::string Format(std::string_view pattern) const;

private:
    int m_nYear = 1899;
    int m_nMonth = 12;
    int m_nDay = 30;
    int m_nHour = 0;
    int m_nMinute = 0;
    int m_nSecond = 0;
    bool m_bValid = true;
};
