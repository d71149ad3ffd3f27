#include "text/number_format.h"

#include <algorithm>
#include <bit>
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

// A normal double as mantissa / 2^shift, the mantissa's leading 1 included; false for a subnormal.
bool Binary(double magnitude, std::uint64_t& mantissa, int& shift) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int stored_exponent = static_cast<int>(bits >> 52) & 0x7FF;
  mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  shift = 1075 - stored_exponent;
  return stored_exponent != 0;
}

// The first 12 significant digits d1..d12 of the exact value, cut, and the power of ten of d1: the value
// is d1d2...d12 times 10^(exponent - 11), and below that the digits that were cut.
void CutDigits(double magnitude, std::string& digits, int& exponent) {
  char exact[kExactPrecision + 16];
  const auto result =
      std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific, kExactPrecision);
  const std::string_view text(exact, static_cast<std::size_t>(result.ptr - exact));
  const std::size_t e = text.find('e');
  exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  digits.assign(1, text[0]);
  digits.append(text.substr(2, kCutDigits - 1));
}

// The quick way, for a value below 10^9 whose binary point lies within its 64 bits: its whole part has at
// most 9 digits, so the cut to 12 significant digits keeps the third decimal, and only that digit decides
// the rounding. The hundredths are then whole x 100 + the first two decimals, one more when the third is 5
// or more, worked out exactly in integers.
bool QuickHundredths(double magnitude, std::uint64_t& hundredths) {
  std::uint64_t mantissa = 0;
  int shift = 0;
  if (!Binary(magnitude, mantissa, shift) || shift < 1 || shift > 60) {
    return false;
  }
  const std::uint64_t whole = mantissa >> shift;
  if (whole >= 1000000000u) {
    return false;
  }
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  std::uint64_t rest = mantissa & mask;
  std::uint64_t decimals[3] = {};
  for (std::uint64_t& decimal : decimals) {
    rest *= 10;  // below 2^60 times 10: no overflow
    decimal = rest >> shift;
    rest &= mask;
  }
  hundredths = whole * 100 + decimals[0] * 10 + decimals[1] + (decimals[2] >= 5 ? 1 : 0);
  return true;
}

}  // namespace

std::string HundredthsOf(double magnitude, bool quick) {
  std::uint64_t hundredths = 0;
  if (quick && QuickHundredths(magnitude, hundredths)) {
    return std::to_string(hundredths);
  }
  std::string digits;
  int exponent = 0;
  CutDigits(magnitude, digits, exponent);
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
    std::string digits = HundredthsOf(std::fabs(value), true);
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

std::string TwoDigits(std::uint64_t value) {
  return value < 10 ? std::string{'0', static_cast<char>('0' + value)} : std::to_string(value);
}

}  // namespace foncal
