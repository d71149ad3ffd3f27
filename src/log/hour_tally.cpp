/*
 * Adds up call time in a weekday-by-hour table, cutting each call at the hour boundaries it
 * crosses. Calls without a known moment go to separate totals, and the merge is a plain sum, so
 * tallies of parts can be joined in any order.
 */
#include "log/hour_tally.h"

#include <algorithm>
#include <cassert>

namespace foncal {
namespace {

constexpr std::int64_t kSecondsPerHour = 60 * 60;
constexpr std::int64_t kSecondsPerDay = 24 * kSecondsPerHour;

// Rounded down, before 1970 too.
constexpr std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  // Plain division rounds toward zero, which would put -1 ms in second 0; here -1 / 1000 gives
  // -(1000 / 1000) = -1.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

void AddCallHours(HourTally& hours, bool moment_known, std::int64_t moment_ms, std::int32_t seconds) {
  // A negative length counts as 0, which also keeps the casts to unsigned below from wrapping.
  const std::int64_t length = std::max<std::int32_t>(seconds, 0);
  if (!moment_known) {
    hours.UnknownSeconds += static_cast<std::uint64_t>(length);
    hours.UnknownCalls += 1;
    return;
  }
  std::int64_t at = FloorDivide(moment_ms, 1000);
  for (std::int64_t left = length; left > 0;) {
    const std::int64_t day = FloorDivide(at, kSecondsPerDay);
    const std::int64_t of_day = at - day * kSecondsPerDay;
    const std::int64_t hour = of_day / kSecondsPerHour;
    // Up to the end of the hour or of the call: at 22:50 of_day is 82200, so at most 82800 - 82200
    // = 600 seconds go to hour 22.
    const std::int64_t taken = std::min(left, (hour + 1) * kSecondsPerHour - of_day);
    // 1 January 1970 was a Thursday: 3, counted from Monday.
    const std::int64_t weekday = ((day + 3) % 7 + 7) % 7;
    assert(taken > 0 && hour >= 0 && hour < 24);
    hours.Seconds[static_cast<std::size_t>(weekday)][static_cast<std::size_t>(hour)] +=
        static_cast<std::uint64_t>(taken);
    at += taken;
    left -= taken;
  }
}

void MergeHours(HourTally& into, const HourTally& more) {
  for (std::size_t day = 0; day < kWeekdays; ++day) {
    for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
      into.Seconds[day][hour] += more.Seconds[day][hour];
    }
  }
  into.UnknownSeconds += more.UnknownSeconds;
  into.UnknownCalls += more.UnknownCalls;
}

std::uint64_t SecondsOfHour(const HourTally& hours, std::size_t hour) {
  std::uint64_t sum = 0;
  for (const auto& day : hours.Seconds) {
    sum += day[hour];
  }
  return sum;
}

}  // namespace foncal
