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

// The fields of a date word: the day and the month as its bits hold them, and the year in four digits.
struct DateFields {
  unsigned Day = 0;
  unsigned Month = 0;
  unsigned Year = 1980;
};

// The year a two-digit year field stands for: above 79 it is 19yy, else 20yy (a field that is no two digits
// keeps its low 8 bits, and counts on from 2000 the same way).
constexpr unsigned FullYear(unsigned two_digits) {
  return two_digits > 79 ? 1900 + two_digits : 2000 + two_digits;
}

// The date word of a day, a month and a four-digit year from 1980: the fields are added at their places, so
// that a day above 31 carries into the month, as DOS's arithmetic did, and the word keeps its low 16 bits.
constexpr PackedDate PackDate(unsigned day, unsigned month, unsigned year) {
  return static_cast<PackedDate>(day + month * 32 + (year - 1980) * 512);
}

constexpr DateFields UnpackDate(PackedDate date) {
  return {date & 0x1Fu, (date >> 5) & 0x0Fu, 1980u + (date >> 9)};
}

std::int32_t TimeTextToSeconds(std::string_view text);
// The fields of a DD-MM-YY text, each of two characters read as a whole number (0 when it is none) of
// which the low 8 bits are kept, the year made four digits; and its date word.
DateFields DateTextFields(std::string_view text);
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
