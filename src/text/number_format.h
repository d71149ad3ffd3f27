// The number formats of the report.
//
// Costs are reals printed to 12 significant digits, and users compare reports to the byte, so a cost is
// formatted by one exact rule: the exact value cut (not rounded) to 12 significant digits, then rounded to 2
// decimals with a half going away from zero, and at most 11 significant digits shown, further digit places
// printing as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace foncal {

// Decimal digits right-aligned in `width`; a longer number is written whole.
std::string FormatInteger(std::uint64_t value, std::size_t width);

// At least two decimal digits, a 0 before a single one: an hour, as 07.
std::string TwoDigits(std::uint64_t value);

// The value with 2 decimals right-aligned in `width`; a longer text is written whole. Zero, negative zero
// included, is 0.00; a negative value that rounds to zero keeps its sign; infinities and NaN print as Inf,
// -Inf and NaN.
std::string FormatReal(double value, std::size_t width);

// A magnitude (above 0, finite) as a count of hundredths in decimal digits, by the rule above; leading zeros
// may stand. `quick` lets integer arithmetic find them where it can, as FormatReal does; the other way reads
// the whole exact expansion. A test holds the two to each other.
std::string HundredthsOf(double magnitude, bool quick);

}  // namespace foncal
