#include "log/log_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foncal {
namespace {

std::string Dated(const char* date, const char* text = "Online") {
  return std::string("10:15:02  ") + date + "  " + text + "\r\n";
}

struct FilterRun {
  std::vector<std::string> handed_on;
  PeriodSeen period;
};

FilterRun Filter(const std::string& log, const char* first_day, const char* last_day) {
  FilterRun run;
  PeriodBounds bounds;
  bounds.FirstDay = first_day ? DateTextToPacked(first_day) : 0;
  bounds.LastDay = last_day ? DateTextToPacked(last_day) : 0;
  TextFile file;
  OpenTextMemory(file, log, "log");
  LineReader lines = ReadLines(file);
  DateCache cache;
  while (!AtEnd(lines)) {
    run.handed_on.emplace_back(ReadLogLine(lines, bounds, run.period, cache));
  }
  return run;
}

TEST(PeriodFilter, DatedLines) {
  const LogLayout layout;
  EXPECT_TRUE(IsDatedAt("0123456789ab-de-gh", layout));
  EXPECT_TRUE(IsDatedAt("0123456789ab-de-", layout));  // 16 characters are enough
  EXPECT_FALSE(IsDatedAt("0123456789ab-de", layout));  // 15 are not
  EXPECT_FALSE(IsDatedAt("0123456789ab de-gh", layout));
  EXPECT_FALSE(IsDatedAt("0123456789ab-de gh", layout));
}

TEST(PeriodFilter, AShortDatedLineGivesTheDateOfTheFieldsItHas) {
  // 17 characters: the year field holds "9" alone, the year 2009; 16 characters: no year field, 2000.
  const FilterRun run = Filter(Dated("14-03-95") + "10:15:02  15-03-9\r\n", nullptr, nullptr);
  EXPECT_EQ(run.handed_on.back(), "10:15:02  15-03-9");
  EXPECT_EQ(run.period.LatestDate, DateTextToPacked("15-03-09"));
  const FilterRun shorter = Filter("10:15:02  15-03-\r\n", nullptr, nullptr);
  EXPECT_EQ(shorter.period.EarliestDate, DateTextToPacked("15-03-00"));
}

TEST(PeriodFilter, UndatedLinesAreEmptyAndRecordNothing) {
  const FilterRun run = Filter("no date here at all\r\n  Online\r\n", nullptr, nullptr);
  EXPECT_EQ(run.handed_on, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(run.period.EarliestDate, kNoDateYet);
  EXPECT_EQ(run.period.LatestDate, 0);
}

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

TEST(PeriodFilter, ALongLineIsHandedOnCut) {
  const std::string line = "10:15:02  14-03-95  " + std::string(280, 'x');
  const FilterRun run = Filter(line + "\r\n" + Dated("14-03-95"), nullptr, nullptr);
  ASSERT_EQ(run.handed_on.size(), 2u);
  EXPECT_EQ(run.handed_on[0], line.substr(0, 255));
  EXPECT_EQ(run.handed_on[1], Dated("14-03-95").substr(0, 26));
}

TEST(PeriodFilter, AFieldThatIsNoNumberCountsAsZero) {
  const FilterRun run = Filter("10:15:02  xx-03-95  Online\r\n", nullptr, nullptr);
  EXPECT_EQ(run.period.EarliestDate, DateTextToPacked("00-03-95"));
  EXPECT_FALSE(run.handed_on[0].empty());
}

}  // namespace
}  // namespace foncal
