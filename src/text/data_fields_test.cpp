#include "text/data_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foncal {
namespace {

TEST(DataFields, TextsAreQuoted) {
  EXPECT_EQ(CsvText(""), "\"\"");
  EXPECT_EQ(CsvText("Say \"Hi\", \\ bye"), "\"Say \"\"Hi\"\", \\ bye\"");
  EXPECT_EQ(JsonText("Say \"Hi\", \\ bye"), "\"Say \\\"Hi\\\", \\\\ bye\"");
  // Other bytes stay as they are: the writer turns each into its character.
  EXPECT_EQ(JsonText(std::string("\x01\x0A\x80", 3)), std::string("\"\x01\x0A\x80\"", 5));
}

TEST(DataFields, RealsAsTheReportWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::pair<const char*, const char*>> cases[] = {
      {129.85, {"129.85", "129.85"}},  {0.125, {"0.13", "0.13"}},
      {-0.001, {"-0.00", "-0.00"}},    {123456789.0, {"123456789.00", "123456789.00"}},
      {inf, {"Inf", "null"}},          {-inf, {"-Inf", "null"}},
      {std::nan(""), {"NaN", "null"}},
  };
  for (const auto& [value, texts] : cases) {
    EXPECT_EQ(DataReal(value), texts.first) << value;
    EXPECT_EQ(JsonReal(value), texts.second) << value;
  }
}

TEST(DataFields, IsoDates) {
  EXPECT_EQ(IsoDateText(DateTextToPacked("31-01-94")), "1994-01-31");
  EXPECT_EQ(IsoDateText(DateTextToPacked("01-01-00")), "2000-01-01");
  EXPECT_EQ(IsoDateText(0xFFFF), "2107-15-31");  // every word gives a text, as the period line does
}

}  // namespace
}  // namespace foncal
