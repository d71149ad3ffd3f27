#include "log/log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foncal {
namespace {

// The time and two blanks take ten characters, so the date starts in column 11; with an
// eight-character date and the default text the line is 26 characters before its CR LF.
std::string Dated(const char* date, const char* text = "Online") {
  return std::string("10:15:02  ") + date + "  " + text + "\r\n";
}

struct FilterRun {
  std::vector<std::string> handed_on;
  PeriodSeen period;
};

// A null bound becomes 0, which leaves that side of the period open. Dates are given as DD-MM-YY
// whatever the layout's picture.
FilterRun Filter(const std::string& log, const char* first_day, const char* last_day,
                 const LogLayout& layout = {}) {
  FilterRun run;
  PeriodBounds bounds;
  bounds.FirstDay = first_day ? DateTextToPacked(first_day) : 0;
  bounds.LastDay = last_day ? DateTextToPacked(last_day) : 0;
  TextFile file;
  OpenTextMemory(file, log, "log");
  LineReader lines = ReadLines(file);
  // Made once, outside the loop: a fresh cache for each line would look at every date anew and
  // hide a wrong reuse.
  DateCache cache = DateCacheFor(layout);
  while (!AtEnd(lines)) {
    run.handed_on.emplace_back(ReadLogLine(lines, bounds, run.period, cache, layout));
  }
  return run;
}

// Letters stand in the date fields here because only the length and the "-" in columns 13 and 16
// decide.
TEST(PeriodFilter, DatedLines) {
  const LogLayout layout;
  EXPECT_TRUE(IsDatedAt("0123456789ab-de-gh", layout));
  EXPECT_TRUE(IsDatedAt("0123456789ab-de-", layout));  // 16 characters are enough
  EXPECT_FALSE(IsDatedAt("0123456789ab-de", layout));  // 15 are not
  EXPECT_FALSE(IsDatedAt("0123456789ab de-gh", layout));
  EXPECT_FALSE(IsDatedAt("0123456789ab-de gh", layout));
}

// Both short lines end before column 18, so they take the path that bypasses the cache, whose
// eight-character key would run past their end.
TEST(PeriodFilter, AShortDatedLineGivesTheDateOfTheFieldsItHas) {
  // 17 characters: the year field holds "9" alone, the year 2009; 16 characters: no year field, 2000.
  const FilterRun run = Filter(Dated("14-03-95") + "10:15:02  15-03-9\r\n", nullptr, nullptr);
  EXPECT_EQ(run.handed_on.back(), "10:15:02  15-03-9");
  EXPECT_EQ(run.period.LatestDate, DateTextToPacked("15-03-09"));
  const FilterRun shorter = Filter("10:15:02  15-03-\r\n", nullptr, nullptr);
  EXPECT_EQ(shorter.period.EarliestDate, DateTextToPacked("15-03-00"));
}

// The first line is long enough to be cached, the second, of 8 characters, is not: both paths must
// give the empty text.
TEST(PeriodFilter, UndatedLinesAreEmptyAndRecordNothing) {
  const FilterRun run = Filter("no date here at all\r\n  Online\r\n", nullptr, nullptr);
  EXPECT_EQ(run.handed_on, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(run.period.EarliestDate, kNoDateYet);
  EXPECT_EQ(run.period.LatestDate, 0);
}

// The earliest date is checked against FirstDay only and the latest against LastDay only, so lines
// that are filtered out can still set one of them. With 01-02-94 as first and 31-12-93 as last day
// no line counts, yet both dates are recorded.
TEST(PeriodFilter, BoundsAreInclusiveAndEachIsLookedAtAlone) {
  const std::string log =
      Dated("31-12-93") + Dated("01-01-94") + Dated("15-01-94") + Dated("31-01-94") + Dated("01-02-94");
  struct Case {
    const char* first;
    const char* last;
    std::vector<bool> counts;
    const char* earliest;
    const char* latest;
  };
  const Case cases[] = {
      {nullptr, nullptr, {true, true, true, true, true}, "31-12-93", "01-02-94"},
      {"01-01-94", "31-01-94", {false, true, true, true, false}, "01-01-94", "31-01-94"},
      {"02-02-94", nullptr, {false, false, false, false, false}, nullptr, "01-02-94"},  // all before FirstDay
      {nullptr, "30-12-93", {false, false, false, false, false}, "31-12-93", nullptr},  // all after LastDay
      {"01-02-94", "31-12-93", {false, false, false, false, false}, "01-02-94", "31-12-93"},  // First > Last
  };
  for (const Case& c : cases) {
    const FilterRun run = Filter(log, c.first, c.last);
    ASSERT_EQ(run.handed_on.size(), c.counts.size());
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      EXPECT_EQ(!run.handed_on[i].empty(), c.counts[i]) << "line " << i;
    }
    EXPECT_EQ(run.period.EarliestDate, c.earliest ? DateTextToPacked(c.earliest) : kNoDateYet);
    EXPECT_EQ(run.period.LatestDate, c.latest ? DateTextToPacked(c.latest) : 0);
  }
}

// The picture must be a readable one, since the result is dereferenced unchecked. 8 is the width
// of the time, which puts the date in column 11, as Dated writes it.
LogLayout LayoutOf(const char* date_picture) {
  return MakeLogLayout(*ReadDatePicture(date_picture), 8);
}

// Consecutive lines with the same date text are dated once; every character of the date text decides
// whether the next line is the same, and a line with the text the cache starts from is dated too.
TEST(PeriodFilter, EachNewDateTextIsLookedAt) {
  const std::string nuls(8, '\0');
  const std::string undated = "10:15:02  " + nuls + "  Online\r\n";
  struct Case {
    const char* What;
    std::string Log;
    LogLayout Layout;
    std::vector<bool> Counts;
    const char* Earliest;
    const char* Latest;
  };
  const Case cases[] = {
      {"the year's last digit",
       Dated("01-01-94") + Dated("01-01-95"),
       {},
       {true, true},
       "01-01-94",
       "01-01-95"},
      {"the day's first digit",
       Dated("01-01-94") + Dated("11-01-94"),
       {},
       {true, true},
       "01-01-94",
       "11-01-94"},
      {"characters 9 and 10 of a wide date",
       Dated("14/03/1995") + Dated("14/03/1996"),
       LayoutOf("dd/mm/yyyy"),
       {true, true},
       "14-03-95",
       "14-03-96"},
      {"an undated line after a dated one",
       Dated("14-03-95") + undated,
       {},
       {true, false},
       "14-03-95",
       "14-03-95"},
      // Without separators every line is dated, the first one too, whatever its text: NULs read as 0,
      // the year 2000, which is no day of the calendar and no bound of the period seen.
      {"a first line of NULs, no separators",
       undated + Dated("140395"),
       LayoutOf("ddmmyy"),
       {true, true},
       "14-03-95",
       "14-03-95"},
  };
  for (const Case& c : cases) {
    const FilterRun run = Filter(c.Log, nullptr, nullptr, c.Layout);
    ASSERT_EQ(run.handed_on.size(), c.Counts.size()) << c.What;
    for (std::size_t i = 0; i < c.Counts.size(); ++i) {
      EXPECT_EQ(!run.handed_on[i].empty(), c.Counts[i]) << c.What << ", line " << i + 1;
    }
    EXPECT_EQ(run.period.EarliestDate, DateTextToPacked(c.Earliest)) << c.What;
    EXPECT_EQ(run.period.LatestDate, DateTextToPacked(c.Latest)) << c.What;
  }
}

// The line has 20 + 280 = 300 characters and comes back as its first 255. The other 45 must not
// appear as a line of their own, hence the count of two.
TEST(PeriodFilter, ALongLineIsHandedOnCut) {
  const std::string line = "10:15:02  14-03-95  " + std::string(280, 'x');
  const FilterRun run = Filter(line + "\r\n" + Dated("14-03-95"), nullptr, nullptr);
  ASSERT_EQ(run.handed_on.size(), 2u);
  EXPECT_EQ(run.handed_on[0], line.substr(0, 255));
  EXPECT_EQ(run.handed_on[1], Dated("14-03-95").substr(0, 26));
}

// A field that is no number reads as 0: the line counts, and its date, no day of the calendar, is no bound
// of the period seen; nor is a month of 28, whose word would name a day of another year.
TEST(PeriodFilter, AFieldThatIsNoNumberCountsAsZero) {
  const FilterRun run = Filter("10:15:02  xx-03-95  Online\r\n", nullptr, nullptr);
  EXPECT_EQ(run.period.EarliestDate, kNoDateYet);
  EXPECT_FALSE(run.handed_on[0].empty());
  const FilterRun month = Filter(Dated("12-03-94") + Dated("12-28-94"), nullptr, nullptr);
  EXPECT_EQ(month.period.LatestDate, DateTextToPacked("12-03-94"));
  EXPECT_EQ(month.handed_on.size(), 2u);
}

}  // namespace
}  // namespace foncal
