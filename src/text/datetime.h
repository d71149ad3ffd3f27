// Dates DD-MM-YY and times HH:MM:SS as the terminal program writes them, and their values.
//
// A packed date is the DOS date word: day in bits 0-4, month in bits 5-8, year minus 1980 in bits 9-15, so
// that real dates from 1980 to 2079 compare as plain unsigned words. Each two-character field of a text is
// read as a whole number (0 when it is none) and only its low 8 bits are kept; nothing is range-checked, so a
// day above 31 carries into the month, and the period filter compares the word that results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace foncal {

using PackedDate = std::uint16_t;

std::int32_t TimeTextToSeconds(std::string_view text);
PackedDate DateTextToPacked(std::string_view text);
std::string PackedDateToText(PackedDate date);

// Whether the day, month and (four-digit) year name a day of the calendar: a month of 1 to 12 and a day of
// 1 to that month's last (29 February in leap years: 1996 and 2000).
bool IsCalendarDay(unsigned day, unsigned month, unsigned year);

// Whether a DD-MM-YY text names a day of the calendar, read from its fields as DateTextToPacked reads them
// but before they are packed, where a day above 31 would carry into the month: 95-03-14 is none.
bool DateTextIsRealDay(std::string_view text);

// HH:MM:SS; from 100 hours on, the hours take as many digits as they need.
std::string SecondsToTimeText(std::int64_t seconds);

}  // namespace foncal
