/*
 * Checks the conversions between texts and seconds or date words, with tables for odd and short
 * fields, then a sweep over a hundred years that goes to the packed word and back.
 */
#include "text/datetime.h"

#include <gtest/gtest.h>

#include "text/strings.h"

namespace foncal {
namespace {

TEST(TimeText, ToSeconds) {
  // 09:06:08 is 32400 + 360 + 8 = 32768, one more than a signed 16-bit number holds. 12:3 has a
  // one-character minute field and no seconds: 43200 + 180 = 43380.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"00:00:00", 0},
      {"01:01:01", 3661},
      {"09:06:08", 32768},
      {"99:59:59", 359999},
      {"", 0},
      {"12:3", 43380},
      {" 5:00:00", 18000},
      {"5 :00:00", 0},
      {"00:75:00", 4500},
      {"01:00:00 junk", 3600},
      {"-1:00:00", 255 * 3600},  // the low 8 bits of the field
      {"0x:00:05", 5},           // a non-digit in any place of a field makes that field 0
      {"00:2x:00", 0},
      {"00:x2:07", 7},
      {"01:00:x5", 3600},
      {"01:00:5x", 3600},
  };
  for (const auto& [text, seconds] : cases) {
    EXPECT_EQ(TimeTextToSeconds(text), seconds) << '"' << text << '"';
  }
}

TEST(TimeText, FromSecondsWithAllHourDigits) {
  EXPECT_EQ(SecondsToTimeText(0), "00:00:00");
  EXPECT_EQ(SecondsToTimeText(3661), "01:01:01");
  EXPECT_EQ(SecondsToTimeText(359999), "99:59:59");
  EXPECT_EQ(SecondsToTimeText(360000), "100:00:00");
  EXPECT_EQ(SecondsToTimeText(1234 * 3600 + 5 * 60 + 6), "1234:05:06");
}

TEST(DateText, ToPackedAndBack) {
  // 01-01-95 is 1 + 1 * 32 + 15 * 512 = 7713, or 0x1E21. Day 32 of month 1 gives 32 + 32 = 0x0040,
  // the same word as day 0 of month 2.
  const std::pair<const char*, PackedDate> cases[] = {
      {"01-01-80", 0x0021},
      {"01-01-95", 0x1E21},
      {"31-12-99", 0x279F},
      {"01-01-00", 0x2821},
      {"31-12-79", 0xC79F},
      {"01/02/93", DateTextToPacked("01-02-93")},
      {"32-01-80", 0x0040},                        // day carries
      {"14-0x-95", DateTextToPacked("14-00-95")},  // a non-digit in any place of a field makes that field 0
      {"1x-03-95", DateTextToPacked("00-03-95")},
      {"14-03-x5", DateTextToPacked("14-03-00")},
      {"14-03-9x", DateTextToPacked("14-03-00")},
  };
  for (const auto& [text, packed] : cases) {
    EXPECT_EQ(DateTextToPacked(text), packed) << text;
  }
  EXPECT_EQ(PackedDateToText(0), "00-00-80");
  // All bits set read as day 31, month 15 and year 1980 + 127 = 2107, of which the text keeps 07.
  EXPECT_EQ(PackedDateToText(0xFFFF), "31-15-07");
}

TEST(DateText, EveryRealDateRoundTripsInOrder) {
  PackedDate previous = 0;
  for (int year = 1980; year <= 2079; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // Every month runs to 31, so days such as 31 February are included; they fit the five day
      // bits and must round-trip too.
      for (int day = 1; day <= 31; ++day) {
        const std::string text =
            ZeroPadded(day, 2) + "-" + ZeroPadded(month, 2) + "-" + ZeroPadded(year % 100, 2);
        const PackedDate packed = DateTextToPacked(text);
        ASSERT_EQ(PackedDateToText(packed), text);
        // Strictly greater, so no two dates share a word; the first, 0x0021, is already above the
        // starting 0.
        ASSERT_GT(packed, previous) << text;
        previous = packed;
      }
    }
  }
}

}  // namespace
}  // namespace foncal
