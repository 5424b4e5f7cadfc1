#pragma once

#include "SerialDate.h"

#include <cstdint>

// Number conversions of cell values: RK numbers, and Excel serial dates
// split into the date-time values the built-in formats print.
class CDataConversion {
public:
    CDataConversion() = default;
    virtual ~CDataConversion() = default;

    // The four bytes of an RK value as they stand in the record.
    static double DecodeRK(const uint8_t* bytes);

    // Splits a serial date-time into its parts and sets both date-time
    // members to it.
    void SplitSerial(double value, uint8_t& day, uint8_t& month, uint16_t& year, uint8_t& hour,
                     uint8_t& minute, uint8_t& second);
    // Sets the second member to the date of the serial's day, at 01:01:01.
    void SetSerialDate(double value);

    const CDateTime& First() const { return m_dtFirst; }
    const CDateTime& Second() const { return m_dtSecond; }
    // Whole days of a split value; the elapsed-hours format counts them.
    int64_t SplitDays() const { return m_nDays; }

    // Year, month and day of a serial day: 1900 read as a leap year below
    // day 367, the Gregorian calendar from 30 December 1899 above.
    static CivilDate DateOfSerialDay(int64_t day);

private:
    static void SetMember(CDateTime& member, int year, int month, int day, int hour, int minute, int second);

    CDateTime m_dtFirst;
    CDateTime m_dtSecond;
    int64_t m_nDays = 0;
};
