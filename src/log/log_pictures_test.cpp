#include "log/log_pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace foncal {
namespace {

constexpr PictureChoice kAll{true, true, true};

// The pictures a line's own shape shows, as "time date text-column", the date in the order its own
// numbers tell (month first where they do not); "none" for a line QModem did not write.
std::string PicturesOf(std::string_view line, const PictureChoice& choice = kAll,
                       const LogLayout& given = {}) {
  const auto shape = ShapeOfLine(line, choice, given);
  if (!shape) {
    return "none";
  }
  const LogLayout& layout = shape->Layout;
  return TimePictureText(layout.Time) + " " + DatePictureText(layout.Date) + " " +
         std::to_string(layout.TextColumn);
}

TEST(ShapeOfLine, ReadsThePicturesOffTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"10:15:02  14-03-95  Online", "hh:mm:ss dd-mm-yy 21"},
      {"10:15:02  03-14-95  Online", "hh:mm:ss mm-dd-yy 21"},
      {"10:15:02  03-04-95  Online", "hh:mm:ss mm-dd-yy 21"},  // nothing tells: month first
      {" 8:05:33pm   3/14/95  Online", "HH:mm:sste MM/dd/yy 23"},
      {"10:15:02 a  1995.03.14  Online", "hh:mm:ss t yyyy.mm.dd 25"},
      {"10:15:02 a  14.03.1995  Online", "hh:mm:ss t dd.mm.yyyy 25"},
      {"20:01  95-03-14  Online", "hh:mm yy-mm-dd 18"},  // 95 is no day: the year comes first
      {"20:01  03/16/95  ", "hh:mm mm/dd/yy 18"},        // an empty text
      // No line of QModem's: one blank, no date, a day and a month above 12, letters, three-digit fields.
      {"10:15:02 14-03-95  Online", "none"},
      {"10:15:02  Online", "none"},
      {"10:15:02  14-13-95  Online", "none"},
      {"10:15:02  1995-3x-14  Online", "none"},
      {"10:151:02  14-03-95  Online", "none"},
      {"10:15:02  14-03-95", "none"},
      {"", "none"},
  };
  for (const auto& [line, pictures] : cases) {
    EXPECT_EQ(PicturesOf(line), pictures) << line;
  }
}

TEST(ShapeOfLine, KeepsTheGivenPictures) {
  LogLayout given = MakeLogLayout(*ReadDatePicture("dd-mm-yy"), ReadTimePicture("hh:mm"), TimePicture{});
  // The date given, the time found: the date is read as given even where its numbers say otherwise.
  EXPECT_EQ(PicturesOf("10:15:02 a  03-14-95  Online", {false, true, false}, given),
            "hh:mm:ss t dd-mm-yy 23");
  EXPECT_EQ(PicturesOf("10:15:02 a  1995.03.14  Online", {false, true, false}, given), "none");
  // The time given, the date found.
  EXPECT_EQ(PicturesOf("10:15  1995.03.14  Online", {true, false, false}, given), "hh:mm yyyy.mm.dd 20");
  EXPECT_EQ(PicturesOf("10:15:02  1995.03.14  Online", {true, false, false}, given), "none");
}

TEST(OrderOf, TheDatesOfAStretchTellTheDayFromTheMonth) {
  const auto shape = ShapeOfLine("10:15:02  03-04-95  Online", kAll, {});
  ASSERT_TRUE(shape);
  DateEvidence evidence;
  AddEvidence(evidence, shape->Values);
  EXPECT_FALSE(OrderOf(*shape, evidence).Decided);
  std::array<unsigned, kDateGroups> values{};
  ASSERT_TRUE(HasShape("23:59:59  05-04-95  Elapsed Online 00:01:00", *shape, values));
  AddEvidence(evidence, values);
  EXPECT_FALSE(OrderOf(*shape, evidence).Decided);
  ASSERT_TRUE(HasShape("00:00:01  17-04-95  Online", *shape, values));
  AddEvidence(evidence, values);
  const DateOrder order = OrderOf(*shape, evidence);
  EXPECT_TRUE(order.Decided);
  EXPECT_EQ(DatePictureText(LayoutFor(*shape, order).Date), "dd-mm-yy");
  // Lines of another shape are not of the stretch; a month above 12 does not fit its order.
  EXPECT_FALSE(HasShape("00:00:01  17/04/95  Online", *shape, values));
  EXPECT_FALSE(HasShape("0:00:01  17-04-95  Online", *shape, values));
  // Digits where the time has its fields, a blank only before a lone digit; every other byte is none.
  EXPECT_TRUE(HasShape(" 0:00:01  17-04-95  Online", *shape, values));
  for (const char* other :
       {"!0:00:01  17-04-95  Online",
        "\xB3"
        "0:00:01  17-04-95  Online",
        "  :00:01  17-04-95  Online", "0::00:01  17-04-95  Online", "00:00:0\xF1  17-04-95  Online",
        "00:00:01  17-04-95 Online", "00:00:01  17-04-95"}) {
    EXPECT_FALSE(HasShape(other, *shape, values)) << other;
  }
  EXPECT_TRUE(FitsLayout("00:00:01  30-04-95  Online", *shape, order, values));
  EXPECT_FALSE(FitsLayout("00:00:01  04-30-95  Online", *shape, order, values));
}

TEST(ElapsedByGroups, ReadsTheTimeOnlineByItsOwnGroups) {
  EXPECT_EQ(ElapsedByGroups("00:26:26", std::nullopt), 26 * 60 + 26);
  EXPECT_EQ(ElapsedByGroups("1.02.03", 99999), 3600 + 2 * 60 + 3);  // three groups fill the picture
  // Two groups: the time between the lines tells minutes and seconds from hours and minutes.
  EXPECT_EQ(ElapsedByGroups("22:25", 22 * 60 + 26), 22 * 60 + 25);
  EXPECT_EQ(ElapsedByGroups("01:22", 82 * 60 + 10), 82 * 60);
  EXPECT_EQ(ElapsedByGroups("22:25", std::nullopt), 22 * 3600 + 25 * 60);
  EXPECT_EQ(ElapsedByGroups("45", 44 * 60), 45 * 60);
  EXPECT_EQ(ElapsedByGroups("", std::nullopt), 0);
}

// The quick reading of hh:mm:ss reads what the groups read, and takes nothing else.
TEST(StandardElapsedOfGroups, ReadsHhMmSsAsTheGroupsDo) {
  for (const char* text : {"00:26:26", "99:59:59", "01.02.03 ", "00:03:10  x"}) {
    EXPECT_EQ(StandardElapsedOfGroups(text), ElapsedByGroups(text, 1)) << text;
  }
  for (const char* text :
       {"00:03:105", "00123:45", "00:12345", "00:0310", "0:03:10", " 0:03:10", "00:03", "ab:cd:ef"}) {
    EXPECT_EQ(StandardElapsedOfGroups(text), -1) << text;
  }
}

TEST(IsWholeMarker, OnlyWhatQModemWritesWhole) {
  const std::pair<const char*, bool> cases[] = {
      {"10:15:02  14-03-95  Online", true},
      {"10:15:02  14-03-95  Online Timer Started  ", true},
      {"10:15:02  14-03-95  Online banking reminder", false},
      {"10:15:02  14-03-95  Online Timer Started by the script", false},
      {"10:15:02  14-03-95  Elapsed Online 00:26:26", true},
      {"10:15:02  14-03-95  Elapsed Online is long", false},
      {"10:15:02  14-03-95  Elapsed Online", false},
      {"10:15:02  14-03-95  ********** HOST STARTED **********", true},
      {"10:15:02  14-03-95  ********** HOST STARTED ********** (not really)", false},
      {"10:15:02  14-03-95  Connected With  : SAMPLE BBS", true},
  };
  for (const auto& [line, whole] : cases) {
    const Marker marker = MarkerOf(line);
    ASSERT_NE(marker, Marker::None) << line;
    EXPECT_EQ(IsWholeMarker(marker, line, 21), whole) << line;
  }
}

}  // namespace
}  // namespace foncal
