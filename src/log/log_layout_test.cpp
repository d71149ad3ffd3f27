/*
 * Checks date pictures and the layouts made from them against lines written out in full. The first
 * test follows a picture to its fields and columns, the second goes on to the date read from a
 * line, and the third looks for markers where a wider time and date have moved the text. Each test
 * builds its own data, so their order does not matter.
 */
#include "log/log_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "log/call_parser.h"

namespace foncal {
namespace {

TEST(DatePicture, FieldsSeparatorsAndColumns) {
  // Places count from 0 within the date text, as DateField has them.
  struct Case {
    const char* Picture;
    int DayAt, MonthAt, YearAt, YearLength, DatedLength;
    bool Standard;
  };
  // DatedLength is one more than the place of the last separator: 7 + 1 in "yyyy.mm.dd", 3 + 1 in
  // "d/m/yy". The blanks that end "dd-mm-yy  " are separators too, hence 10.
  const Case cases[] = {
      {"dd-mm-yy", 0, 3, 6, 2, 6, true},    {"mm-dd-yy", 3, 0, 6, 2, 6, false},
      {"DD/MM/YY", 0, 3, 6, 2, 6, true},    {"dd-mm-yyyy", 0, 3, 6, 4, 6, false},
      {"yyyy.mm.dd", 8, 5, 0, 4, 8, false}, {"ddmmyy", 0, 2, 4, 2, 6, false},
      {"d/m/yy", 0, 2, 4, 2, 4, false},     {"dd-mm-yy  ", 0, 3, 6, 2, 10, true},
  };
  for (const Case& c : cases) {
    const auto picture = ReadDatePicture(c.Picture);
    // An assertion that ends the test, since the lines after it dereference the picture.
    ASSERT_TRUE(picture) << c.Picture;
    EXPECT_EQ(picture->Day.At, c.DayAt) << c.Picture;
    EXPECT_EQ(picture->Month.At, c.MonthAt) << c.Picture;
    EXPECT_EQ(picture->Year.At, c.YearAt) << c.Picture;
    EXPECT_EQ(picture->Year.Length, c.YearLength) << c.Picture;
    EXPECT_EQ(picture->DatedLength, c.DatedLength) << c.Picture;
    EXPECT_EQ(picture->StandardFields, c.Standard) << c.Picture;
  }
  // In turn: empty, no year, a year of one letter and of three, a day of three, a second month,
  // and 12 characters where 10 are allowed.
  for (const char* none : {"", "dd-mm", "dd-mm-y", "dd-mm-yyy", "ddd-mm-yy", "dd-mm-yy-mm", "dd-mm-yyyy-x"}) {
    EXPECT_FALSE(ReadDatePicture(none)) << none;
  }
  // The columns move with the time picture's width and the date picture's.
  const LogLayout wide = MakeLogLayout(*ReadDatePicture("mm/dd/yyyy"), 10);
  EXPECT_EQ(wide.DateColumn, 13u);
  EXPECT_EQ(wide.TextColumn, 25u);
  EXPECT_FALSE(IsStandardLayout(wide));
  EXPECT_TRUE(IsStandardLayout(LogLayout{}));
  EXPECT_TRUE(IsStandardLayout(MakeLogLayout(*ReadDatePicture("dd-mm-yy"), 8)));
}

TEST(DatePicture, TheDateOfALine) {
  // The picture is dereferenced unchecked, so it must be a valid one.
  const auto date_of = [](const char* picture, std::size_t time_width, const std::string& line) {
    return ReadLineDate(line, MakeLogLayout(*ReadDatePicture(picture), time_width));
  };
  EXPECT_EQ(date_of("mm/dd/yyyy", 8, "10:15:02  03/14/1995  Online"), DateTextToPacked("14-03-95"));
  EXPECT_EQ(date_of("yyyy-mm-dd", 5, "10:15  1995-03-14  Online"), DateTextToPacked("14-03-95"));
  // The date text is " 3/ 4/95", each blank being part of its field: month 3, day 4.
  EXPECT_EQ(date_of("MM/DD/YY", 8, "10:15:02   3/ 4/95  Online"), DateTextToPacked("04-03-95"));
  EXPECT_EQ(date_of("mm-dd-yy", 8, "10:15:02  03-x4-95  Online"),
            DateTextToPacked("00-03-95"));  // no number: 0
  // A four-digit year stands for itself, from 1980 to 2107; outside them the line has no date.
  EXPECT_EQ(date_of("dd-mm-yyyy", 8, "10:15:02  31-12-2107  Online"), PackedDate{0xFF9F});
  // Year 0 after 1980, month 1 shifted by five bits (0x20) and day 1 make 0x21.
  EXPECT_EQ(date_of("dd-mm-yyyy", 8, "10:15:02  01-01-1980  Online"), PackedDate{0x0021});
  EXPECT_FALSE(date_of("dd-mm-yyyy", 8, "10:15:02  01-01-1979  Online"));
  EXPECT_FALSE(date_of("dd-mm-yyyy", 8, "10:15:02  01-01-2108  Online"));

  // The date starts at 10 and its second slash is its sixth character, so 16 characters are enough
  // and 15 are not.
  const LogLayout slashes = MakeLogLayout(*ReadDatePicture("dd/mm/yyyy"), 8);
  EXPECT_TRUE(IsDatedAt("10:15:02  14/03/", slashes));  // its last separator is enough
  EXPECT_FALSE(IsDatedAt("10:15:02  14/03", slashes));
  EXPECT_FALSE(IsDatedAt("10:15:02  14-03-1995", slashes));
}

TEST(MarkerOf, TheHostMarkersAndAMovedTextColumn) {
  // These are 24 characters, so what is appended starts at column 25.
  const std::string text = "10:15:02 a  03/14/1995  ";
  EXPECT_EQ(MarkerOf(text + "*********** HOST ENDED ***********", 25), Marker::HostEnded);
  EXPECT_EQ(MarkerOf(text + "********** HOST STARTED **********", 25), Marker::HostStarted);
  // One star short at the end, which shows that the marker is compared to its last character.
  EXPECT_EQ(MarkerOf(text + "*********** HOST ENDED **********", 25), Marker::None);
  EXPECT_EQ(MarkerOf(text + "Online Timer Started", 25), Marker::Online);
  // Column 21 falls on the last two digits of the year, so no marker starts there.
  EXPECT_EQ(MarkerOf(text + "Online Timer Started", 21), Marker::None);
}

}  // namespace
}  // namespace foncal
