#include "text/numbers.h"

#include <charconv>
#include <string>
#include <system_error>

#include "text/strings.h"

namespace foncal {
namespace {

int HexDigitValue(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// The digits of an integer, without its sign: decimal digits, or "$" and hexadecimal digits. Reads from
// text[pos] and moves pos past what it used. `magnitude` is the plain value of the digits (hexadecimal ones
// included), kept only while it stays at or below `limit`; `too_large` tells that it went beyond.
struct IntegerDigits {
  std::uint64_t Magnitude = 0;
  bool Hexadecimal = false;
  bool TooLarge = false;
};

std::optional<IntegerDigits> ReadIntegerDigits(std::string_view text, std::size_t& pos, std::uint64_t limit) {
  IntegerDigits digits;
  digits.Hexadecimal = pos < text.size() && text[pos] == '$';
  if (digits.Hexadecimal) {
    ++pos;
  }
  const unsigned base = digits.Hexadecimal ? 16 : 10;
  const std::size_t first = pos;
  while (pos < text.size()) {
    const int value =
        digits.Hexadecimal ? HexDigitValue(text[pos]) : (IsDigit(text[pos]) ? text[pos] - '0' : -1);
    if (value < 0) {
      break;
    }
    if (!digits.TooLarge) {
      digits.Magnitude = digits.Magnitude * base + static_cast<unsigned>(value);
      digits.TooLarge = digits.Magnitude > limit;
    }
    ++pos;
  }
  if (pos == first) {
    return std::nullopt;
  }
  return digits;
}

std::size_t SkipBlanks(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == kBlank) {
    ++pos;
  }
  return pos;
}

bool ReadSign(std::string_view text, std::size_t& pos) {
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    return text[pos++] == '-';
  }
  return false;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::size_t pos = SkipBlanks(text);
  const bool negative = ReadSign(text, pos);
  // A decimal number may reach 2147483647 in magnitude; a hexadecimal one is a 32-bit pattern.
  const auto digits = ReadIntegerDigits(text, pos, 0xFFFFFFFFu);
  if (!digits || pos != text.size() || digits->TooLarge) {
    return std::nullopt;
  }
  if (!digits->Hexadecimal && digits->Magnitude > 2147483647u) {
    return std::nullopt;
  }
  std::uint32_t pattern = static_cast<std::uint32_t>(digits->Magnitude);
  if (negative) {
    pattern = 0u - pattern;
  }
  return static_cast<std::int32_t>(pattern);
}

std::int32_t IntOfText(std::string_view text) {
  return ParseInteger(text).value_or(0);
}

std::optional<double> ParseReal(std::string_view text) {
  std::size_t pos = SkipBlanks(text);
  const bool negative = ReadSign(text, pos);

  const std::size_t int_begin = pos;
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  const std::string_view int_digits = text.substr(int_begin, pos - int_begin);
  std::string_view frac_digits;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t frac_begin = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      ++pos;
    }
    frac_digits = text.substr(frac_begin, pos - frac_begin);
  } else if (int_digits.empty()) {
    return std::nullopt;  // a mantissa without a point needs a digit
  }

  std::int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    const bool exponent_negative = ReadSign(text, pos);
    // The exponent is the plain value of its digits, also when they are hexadecimal.
    const auto digits = ReadIntegerDigits(text, pos, 63);
    if (!digits || digits->TooLarge) {
      return std::nullopt;
    }
    exponent = exponent_negative ? -static_cast<std::int64_t>(digits->Magnitude)
                                 : static_cast<std::int64_t>(digits->Magnitude);
  }
  if (pos != text.size()) {
    return std::nullopt;
  }

  // Hand the number to the correctly rounding reader in a form it always takes.
  std::string canonical = "0";
  canonical.append(int_digits);
  canonical.append(".");
  canonical.append(frac_digits);
  canonical.append("0e");
  canonical.append(std::to_string(exponent));
  double value = 0;
  const auto [end, error] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (end != canonical.data() + canonical.size()) {
    return std::nullopt;
  }
  if (error == std::errc::result_out_of_range) {
    // Beyond the largest double is a failure; a value too small for a double reads as zero.
    const std::size_t lead = int_digits.find_first_not_of('0');
    if (lead != std::string_view::npos) {
      return std::nullopt;
    }
    const std::size_t frac_lead = frac_digits.find_first_not_of('0');
    const std::int64_t magnitude =
        frac_lead == std::string_view::npos ? -400 : exponent - static_cast<std::int64_t>(frac_lead) - 1;
    if (magnitude > 0) {
      return std::nullopt;
    }
    value = 0;
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace foncal
