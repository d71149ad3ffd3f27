/*
 * Checks the integer and real readers with tables that pair a text with its expected value, where
 * nullopt stands for a text that must be refused. Comparing whole optionals lets one loop cover
 * both outcomes. Separate tests cover the fallback to zero and reals outside the range of double.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foncal {
namespace {

TEST(ParseInteger, ReadsExactlyTheWholeText) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  // The limit applies to the digits before the sign, so -2147483648 fails though an int32 could
  // hold it. Hexadecimal digits fill 32 bits and a minus negates them modulo 2^32, which leaves
  // $80000000 unchanged.
  const Case cases[] = {
      {" 42", 42},
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"$1f", 31},
      {"-$1F", -31},
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", std::nullopt},
      {"00000000002147483647", 2147483647},
      {"$FFFFFFFF", -1},  // a 32-bit pattern
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$000000000FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"42 ", std::nullopt},
      {"4,2", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"$G", std::nullopt},
      {"$1g", std::nullopt},  // only 0-9, A-F and a-f are hexadecimal digits
      {"$1G", std::nullopt},
      {"$1@", std::nullopt},
      {"$1`", std::nullopt},
      {"$af", 175},
      {"\t1", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseInteger, IntOfTextGivesZeroOnFailure) {
  // A leading zero does not make the number octal.
  EXPECT_EQ(IntOfText("08"), 8);
  EXPECT_EQ(IntOfText("ab"), 0);
  EXPECT_EQ(IntOfText(" 9"), 9);
  EXPECT_EQ(IntOfText("9 "), 0);
  EXPECT_EQ(IntOfText("-5"), -5);
}

TEST(ParseReal, ReadsDecimalRealsToTheNearestDouble) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  // An exponent above 63 fails even where a double could hold the value, as with 2.5E64. A lone
  // point passes because the reader gets it as 0.0e0.
  const Case cases[] = {
      {"0.10", 0.1},
      {"1e1", 10},
      {"-2.5E-1", -0.25},
      {"5.", 5},
      {".5", 0.5},
      {".", 0},
      {"  +3", 3},
      {"1E+63", 1e63},
      {"1E-63", 1e-63},
      {"1E$3F", 1e63},  // the exponent is the plain value of its digits
      {"1E-$3F", 1e-63},
      {"1E000063", 1e63},
      {"0.1000000000000000055511151231257827", 0.1},
      {"1E-60", 1e-60},
      {"1E38", 1e38},
      {"2.5E64", std::nullopt},
      {"1E$40", std::nullopt},
      {"1E$FFFFFFC1", std::nullopt},  // not -63 as a 32-bit pattern
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1E 5", std::nullopt},
      {"2.5 ", std::nullopt},
      {"1,5", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"e5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    // Exact equality holds for reals because both sides are rounded to the nearest double.
    EXPECT_EQ(ParseReal(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseReal, ValuesBeyondTheRangeOfDoubleFail) {
  // With the exponent capped at 63, only a long run of digits can leave the range of double.
  const std::string huge = "1" + std::string(250, '0') + "E63";  // 1e313
  EXPECT_EQ(ParseReal(huge), std::nullopt);
  // The first nonzero digit has index 260, so ParseReal works out -63 - 260 - 1 = -324 and returns
  // zero instead of failing.
  const std::string tiny = "." + std::string(260, '0') + "1E-63";  // 1e-324: reads as zero
  ASSERT_TRUE(ParseReal(tiny).has_value());
  EXPECT_EQ(*ParseReal(tiny), 0.0);
  // -0.0 equals 0.0, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(*ParseReal("-0")));
}

}  // namespace
}  // namespace foncal
