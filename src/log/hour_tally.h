// When the time online was spent: the seconds of the booked calls by weekday and hour of the day.
//
// A call's time begins at its moment (the "Online" line's date and time, as rate plans take it) and is
// spread over the hours it spans, so that a call from 22:50 to 01:10 counts ten minutes at 22, an hour at 23
// and at 0, and ten minutes at 1, the last two on the next weekday. A call whose moment is not known (no
// date of the calendar, or no time of day) is counted apart.
#pragma once

#include <array>
#include <cstdint>

namespace foncal {

constexpr std::size_t kWeekdays = 7;  // Monday first
constexpr std::size_t kHoursOfADay = 24;

struct HourTally {
  std::array<std::array<std::uint64_t, kHoursOfADay>, kWeekdays> Seconds{};
  std::uint64_t UnknownSeconds = 0;  // of calls whose moment is not known
  std::uint64_t UnknownCalls = 0;

  friend bool operator==(const HourTally&, const HourTally&) = default;
};

// A booked call of `seconds` online from `moment_ms` (milliseconds from 1 January 1970), where known.
void AddCallHours(HourTally& hours, bool moment_known, std::int64_t moment_ms, std::int32_t seconds);

// The hours of a later part of the log too.
void MergeHours(HourTally& into, const HourTally& more);

// The seconds of an hour of the day, over every weekday.
std::uint64_t SecondsOfHour(const HourTally& hours, std::size_t hour);

}  // namespace foncal
