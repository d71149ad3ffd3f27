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

// HH:MM:SS; from 100 hours on, the hours take as many digits as they need.
std::string SecondsToTimeText(std::int64_t seconds);

}  // namespace foncal
