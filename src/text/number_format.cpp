#include "text/number_format.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "text/strings.h"

namespace foncal {
namespace {

constexpr std::size_t kCutDigits = 12;
constexpr std::size_t kShownDigits = 11;

// Enough digits for the exact decimal expansion of any double, which ends within 767 significant digits.
constexpr int kExactPrecision = 780;

// Adds one to a text of decimal digits.
void Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i > 0; --i) {
    if (digits[i - 1] != '9') {
      ++digits[i - 1];
      return;
    }
    digits[i - 1] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The value, not negative and not zero, as a count of hundredths in decimal digits.
std::string Hundredths(double magnitude) {
  char exact[kExactPrecision + 16];
  const auto result =
      std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific, kExactPrecision);
  const std::string_view text(exact, static_cast<std::size_t>(result.ptr - exact));
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

  // The first 12 significant digits d1..d12: the value is d1d2...d12 times 10^(exponent - 11).
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, kCutDigits - 1));
  const int lowest_place = exponent - static_cast<int>(kCutDigits - 1);

  if (lowest_place >= -2) {
    digits.append(static_cast<std::size_t>(lowest_place + 2), '0');
    return digits;
  }
  const std::size_t dropped = static_cast<std::size_t>(-2 - lowest_place);
  if (dropped > kCutDigits) {
    return "0";
  }
  std::string kept = dropped == kCutDigits ? std::string(1, '0') : digits.substr(0, kCutDigits - dropped);
  if (digits[kCutDigits - dropped] >= '5') {
    Increment(kept);
  }
  return kept;
}

}  // namespace

std::string FormatInteger(std::uint64_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  return digits.size() >= width ? digits : PadLeft(digits, width);
}

std::string FormatReal(double value, std::size_t width) {
  std::string text;
  if (std::isnan(value)) {
    text.append("NaN");
  } else if (std::isinf(value)) {
    text.append(value < 0 ? "-Inf" : "Inf");
  } else if (value == 0) {
    text.append("0.00");
  } else {
    std::string digits = Hundredths(std::fabs(value));
    const std::size_t lead = digits.find_first_not_of('0');
    digits.erase(0, lead == std::string::npos ? digits.size() : lead);
    for (std::size_t i = kShownDigits; i < digits.size(); ++i) {
      digits[i] = '0';
    }
    if (digits.size() < 3) {
      digits.insert(0, 3 - digits.size(), '0');
    }
    if (std::signbit(value)) {
      text.push_back('-');
    }
    text.append(digits, 0, digits.size() - 2);
    text.push_back('.');
    text.append(digits, digits.size() - 2, 2);
  }
  return text.size() >= width ? text : PadLeft(text, width);
}

}  // namespace foncal
