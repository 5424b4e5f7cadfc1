/*
 * Converts serial day numbers in the 1900 date system to calendar dates and names, and formats
 * validated date-times. Serial days from 61 on are shifted onto days-from-1970 and decoded by
 * CivilFromDays. Days 0 to 60, including the 29 February 1900 that the serials contain, are
 * decoded by hand. DaysFromCivil and CivilFromDays are inverse conversions built on 400-year eras
 * of 146097 days. CDateTime keeps the parts given to SetDateTime, and Format prints them only when
 * that call judged them valid.
 */
#include "SerialDate.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Day 61 is 1 March 1900; from there on serial days are plain Gregorian days.
constexpr int64_t kFirstRealSerialDay = 61;
// Computed at start-up by the same era arithmetic, so serial day 61 and later line up with
// CivilFromDays.
const int64_t kMarch1900 = DaysFromCivil(1900, 3, 1);

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Corrects truncating division downward when the signs differ and a remainder exists:
    // FloorDiv(-1, 400) is -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year));
}

// Counts in 400-year eras starting on 1 March, so the leap day closes a year.
int64_t DaysFromCivil(int year, int month, int day)
{
    // January and February count as months 10 and 11 of the previous year, which starts on 1
    // March.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t monthFromMarch = (month + 9) % 12;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 31 for April, 337
    // for February.
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant makes 1 January 1970 day 0: y 1969, era 4, year of era 369, day of year 306,
    // day of era 135080, and 4 * 146097 + 135080 is exactly 719468.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days)
{
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    // Removes the leap days of every 4th, 100th and 400th year from the day of the era before
    // dividing by 365.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    // Maps months from March back to 1..12; January and February belong to the next calendar year.
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2));
    return date;
}

CivilDate CivilFromSerialDay(int64_t day)
{
    // Serial 61 maps to 1 March 1900 and serial 62 to 2 March, with plain Gregorian days from
    // there on.
    if (day >= kFirstRealSerialDay)
        return CivilFromDays(kMarch1900 + (day - kFirstRealSerialDay));
    if (day == 60)
        return {1900, 2, 29};
    // Days 32 to 59 fall in February (32 is 1 February); days 1 to 31 fall in January, and day 0
    // prints as January 0.
    if (day > 31)
        return {1900, 2, static_cast<int>(day - 31)};
    return {1900, 1, static_cast<int>(day)};
}

int WeekdayOfSerialDay(int64_t day)
{
    // Serial 1 gives 7 % 7 = 0, Sunday. The extra + 7 keeps negative days in 0..6.
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

std::string_view MonthName(int month)
{
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : std::string_view();
}

std::string_view WeekdayName(int weekday)
{
    return weekday >= 0 && weekday <= 6 ? kWeekdayNames[weekday] : std::string_view();
}

// The parts are stored even when invalid, and Format then prints nothing.
bool CDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    m_nYear = year;
    m_nMonth = month;
    m_nDay = day;
    m_nHour = hour;
    m_nMinute = minute;
    m_nSecond = second;
    // Uses Gregorian month lengths, so 29 February 1900 fails, as do years outside 1..9999.
    m_bValid = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
               minute <= 59 && second >= 0 && second <= 59;
    return m_bValid;
}

std::string CDateTime::Format(std::string_view pattern) const
{
    if (!m_bValid)
        return {};
    std::string out;
    char buf[16];
    // Zero-pads to at least two digits, through one buffer shared with the %Y case.
    auto two = [&](int v) {
        std::snprintf(buf, sizeof buf, "%02d", v);
        out += buf;
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A '%' as the last character is copied as it is.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        switch (pattern[++i]) {
        case 'm': two(m_nMonth); break;
        case 'd': two(m_nDay); break;
        case 'Y': std::snprintf(buf, sizeof buf, "%04d", m_nYear); out += buf; break;
        case 'y': two(m_nYear % 100); break;
        case 'b': out += MonthName(m_nMonth).substr(0, 3); break;
        case 'H': two(m_nHour); break;
        // Twelve-hour clock: hours 0 and 12 both print 12.
        case 'I': two(m_nHour % 12 == 0 ? 12 : m_nHour % 12); break;
        case 'M': two(m_nMinute); break;
        case 'S': two(m_nSecond); break;
        case 'p': out += m_nHour < 12 ? "AM" : "PM"; break;
        // An unknown directive is copied with its '%', so "%%" prints as "%%".
        default: out += '%'; out += pattern[i]; break;
        }
    }
    return out;
}
