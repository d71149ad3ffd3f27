// Reading whole texts as numbers, as the options and the tariff file write them.
//
// A number must fill its whole text: leading blanks are skipped, but anything left over, a trailing blank
// included, is a failure. Integers are 32-bit, decimal or hexadecimal after "$"; reals are decimal with an
// optional fraction and an exponent of at most 63 either way, read to the nearest double.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace foncal {

std::optional<std::int32_t> ParseInteger(std::string_view text);

// The value of ParseInteger, 0 when the text is no integer: a failure cannot be told from a written 0.
std::int32_t IntOfText(std::string_view text);

std::optional<double> ParseReal(std::string_view text);

}  // namespace foncal
