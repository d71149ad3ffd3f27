#include "text/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace foncal {
namespace {

TEST(FormatReal, CutTo12DigitsThenRoundedTo2Decimals) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> cases[] = {
      {0, "0.00"},
      {-0.0, "0.00"},
      {15.75, "15.75"},
      {45 * 0.35, "15.75"},  // 15.749999999999998: cut to 15.7499999999, rounds up
      {0.125, "0.13"},       // a half goes away from zero
      {-0.125, "-0.13"},
      {0.124999, "0.12"},
      {0.35, "0.35"},
      {0.005, "0.01"},
      {0.0049999, "0.00"},
      {-0.001, "-0.00"},  // keeps its sign
      {1234567.89, "1234567.89"},
      {123456789.125, "123456789.13"},
      {1234567890.125, "1234567890.10"},    // 11 significant digits shown
      {99999999999.995, "99999999999.00"},  // 12 digits kept, 99999999999.9: the 12th shows as 0
      {9999999999.995, "9999999999.90"},    // cut to 9999999999.99 first, so it never rounds up
      {1e20, "100000000000000000000.00"},
      {123456789012345.0, "123456789010000.00"},
      {std::ldexp(1.0, 127), "170141183460000000000000000000000000000.00"},
      {inf, "Inf"},
      {-inf, "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FormatReal(value, 0), text) << value;
  }
}

TEST(FormatReal, RightAlignedInTheField) {
  EXPECT_EQ(FormatReal(0.35, 5), " 0.35");
  EXPECT_EQ(FormatReal(123.45, 5), "123.45");  // a longer text is written whole
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::infinity(), 8), "     Inf");
  EXPECT_EQ(FormatInteger(5, 5), "    5");
  EXPECT_EQ(FormatInteger(123456, 5), "123456");
  EXPECT_EQ(FormatInteger(18446744073709551615u, 5), "18446744073709551615");
}

}  // namespace
}  // namespace foncal

namespace foncal {
namespace {

// The quick reading of a value's hundredths must give what its whole exact expansion gives, over every
// range in which it is taken and around its edges.
TEST(HundredthsOf, TheQuickWayIsTheExactOne) {
  std::mt19937_64 random(1994);
  std::vector<double> values = {1.0,
                                0.5,
                                0.1,
                                0.01,
                                0.005,
                                0.00390625,
                                0.0039,
                                0.0049999,
                                14.88,
                                129.85,
                                0.125,
                                2.675,
                                999999999.995,
                                999999999.994,
                                1e9,
                                1e15,
                                9007199254740992.0,
                                9223372036854775807.0,
                                1e19,
                                1e-5,
                                123456789012.345};
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 84) - 12);  // 2^-12 to 2^71
    values.push_back(std::uniform_real_distribution<double>(0.0, 1.0)(random) * scale);
    values.push_back(static_cast<double>(random() % 100000) * 0.48 / 2);  // units times a price
    values.push_back(static_cast<double>(random() % 1000000) / 1000);     // on the third decimal
  }
  const auto without_leading_zeros = [](std::string digits) {
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    return digits;
  };
  for (const double value : values) {
    if (value > 0) {
      ASSERT_EQ(without_leading_zeros(HundredthsOf(value, true)),
                without_leading_zeros(HundredthsOf(value, false)))
          << value;
    }
  }
}

}  // namespace
}  // namespace foncal
