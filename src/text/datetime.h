// Dates DD-MM-YY and times HH:MM:SS as the terminal program writes them, and their values.
//
// A packed date is the DOS date word: day in bits 0-4, month in bits 5-8, year minus 1980 in bits 9-15, so
// that real dates from 1980 to 2079 compare as plain unsigned words. Each two-character field of a text is
// read as a whole number (0 when it is none) and only its low 8 bits are kept; nothing is range-checked, so a
// day above 31 carries into the month, and the period filter compares the word that results.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Three fields of two digits in eight characters, "hh:mm:ss" or "dd-mm-yy" (the separators not looked at),
// read as one word: false where a place holds no digit. Else each of bytes 0, 3 and 6 of `pairs` holds its
// field's value. A call's times, and the dates of a log whose date changes with every call, are read so.
[[gnu::always_inline]] inline bool ThreeDigitPairs(std::string_view text, std::uint64_t& pairs) {
  if (text.size() != 8) {
    return false;
  }
  // The first character in the lowest byte, whatever the machine.
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, text.data(), sizeof word);
  } else {
    for (std::size_t i = 0; i < 8; ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
  }
  // The digits' places: all but the separators, bytes 2 and 5.
  constexpr std::uint64_t places = 0xFFFF00FFFF00FFFFULL;
  // A digit is 0x30 to 0x39: its high half 3, and its low half no carry past 9.
  const std::uint64_t low = word & 0x0F0F0F0F0F0F0F0FULL;
  if ((word & 0xF0F0F0F0F0F0F0F0ULL & places) != (0x3030303030303030ULL & places) ||
      ((low + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL & places) != 0) {
    return false;
  }
  // Each byte ten times its digit plus the next one's (at most 99: no carry between bytes).
  pairs = low * 10 + (low >> 8);
  return true;
}

// The value of field 0, 1 or 2 that ThreeDigitPairs read.
constexpr unsigned DigitPair(std::uint64_t pairs, int field) {
  return static_cast<unsigned>(pairs >> (24 * field) & 0xFF);
}

// The seconds of a time written "hh:mm:ss", or -1 where a place holds no digit.
[[gnu::always_inline]] inline std::int32_t StandardTimeSeconds(std::string_view time) {
  std::uint64_t pairs = 0;
  if (!ThreeDigitPairs(time, pairs)) {
    return -1;
  }
  return static_cast<std::int32_t>(DigitPair(pairs, 0) * 3600 + DigitPair(pairs, 1) * 60 +
                                   DigitPair(pairs, 2));
}

// The seconds of a time of HH:MM:SS, each field of two characters read as a whole number (0 when it is
// none): six digits as one word, anything else the general way, out of line.
std::int32_t TimeFieldsOtherwise(std::string_view text);
[[gnu::always_inline]] inline std::int32_t TimeTextToSeconds(std::string_view text) {
  const std::int32_t seconds =
      StandardTimeSeconds(std::string_view(text.data(), std::min<std::size_t>(text.size(), 8)));
  return seconds >= 0 ? seconds : TimeFieldsOtherwise(text);
}

// The fields of a DD-MM-YY text, each of two characters read as a whole number (0 when it is none) of
// which the low 8 bits are kept, the year made four digits; and its date word. Six digits are read as one
// word (ThreeDigitPairs); anything else the general way, out of line.
DateFields DateFieldsOtherwise(std::string_view text);
[[gnu::always_inline]] inline DateFields DateTextFields(std::string_view text) {
  std::uint64_t pairs = 0;
  if (!ThreeDigitPairs(std::string_view(text.data(), std::min<std::size_t>(text.size(), 8)), pairs)) {
    return DateFieldsOtherwise(text);
  }
  return {DigitPair(pairs, 0), DigitPair(pairs, 1), FullYear(DigitPair(pairs, 2))};
}

PackedDate DateTextToPacked(std::string_view text);
std::string PackedDateToText(PackedDate date);

// Whether the day, month and (four-digit) year name a day of the calendar: a month of 1 to 12 and a day of
// 1 to that month's last (29 February in leap years: 1996 and 2000).
constexpr bool IsCalendarDay(unsigned day, unsigned month, unsigned year) {
  if (month < 1 || month > 12 || day < 1) {
    return false;
  }
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Whether a DD-MM-YY text names a day of the calendar, read from its fields as DateTextToPacked reads them
// but before they are packed, where a day above 31 would carry into the month: 95-03-14 is none.
bool DateTextIsRealDay(std::string_view text);

// HH:MM:SS; from 100 hours on, the hours take as many digits as they need.
std::string SecondsToTimeText(std::int64_t seconds);

}  // namespace foncal
