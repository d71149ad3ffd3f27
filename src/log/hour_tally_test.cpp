#include "log/hour_tally.h"

#include <gtest/gtest.h>

#include <numeric>

#include "charging/rate_plans.h"

namespace foncal {
namespace {

constexpr std::int64_t kHourMs = 3600 * 1000;

// 14 March 1995, a Tuesday, at midnight.
std::int64_t Tuesday() {
  return std::int64_t{DaysFromCivil(1995, 3, 14)} * 24 * kHourMs;
}

TEST(HourTally, ACallIsSpreadOverTheHoursItSpans) {
  HourTally hours;
  // 22:50 to 01:10: ten minutes at 22, an hour at 23 and at 0 (Wednesday's), ten minutes at 1.
  AddCallHours(hours, true, Tuesday() + 22 * kHourMs + 50 * 60 * 1000, 2 * 3600 + 20 * 60);
  EXPECT_EQ(hours.Seconds[1][22], 600u);
  EXPECT_EQ(hours.Seconds[1][23], 3600u);
  EXPECT_EQ(hours.Seconds[2][0], 3600u);
  EXPECT_EQ(hours.Seconds[2][1], 600u);
  // A call of a whole week counts an hour in every cell.
  AddCallHours(hours, true, Tuesday(), 7 * 24 * 3600);
  EXPECT_EQ(hours.Seconds[6][12], 3600u);  // Sunday
  EXPECT_EQ(hours.Seconds[0][0], 3600u);   // Monday
  // Without a moment, apart; a call of no time counts as a call.
  AddCallHours(hours, false, 0, 125);
  AddCallHours(hours, false, 0, 0);
  EXPECT_EQ(hours.UnknownSeconds, 125u);
  EXPECT_EQ(hours.UnknownCalls, 2u);
  std::uint64_t all = 0;
  for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
    all += SecondsOfHour(hours, hour);
  }
  EXPECT_EQ(all, 2u * 3600 + 20 * 60 + 7 * 24 * 3600);  // every second counted once
}

}  // namespace
}  // namespace foncal
