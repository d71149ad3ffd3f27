/*
 * Prints the time online per hour of the day as text lines with a percentage and a bar.
 * PrintHourTable first gathers the total and the largest figure, counting the time of unknown hour
 * in both, because HourLine needs them to scale the share and the bar.
 */
#include "report/hour_table.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/datetime.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {
namespace {

constexpr std::uint64_t kFullBar = 37;  // the line as long as the histogram's, with the time in it

// Both divisions round down: 50 of 150 seconds is 33%, and against a busiest 100 the bar gets 50 *
// 37 / 100 = 18 characters. The zero tests keep an empty log from dividing by zero.
std::string HourLine(std::string_view label, std::uint64_t seconds, std::uint64_t total, std::uint64_t most,
                     const GraphCharSet& graph_chars, std::size_t fill) {
  std::string line = "  ";
  line += PadRight(label, 5);
  line += " Hours : ";
  line += PadLeft(SecondsToTimeText(static_cast<std::int64_t>(seconds)), 9);
  line += " (";
  line += FormatInteger(total == 0 ? 0 : seconds * 100 / total, 3);
  line += "%) ";
  line += graph_chars[kBarStart];
  line += Replicate(most == 0 ? 0 : seconds * kFullBar / most, graph_chars[fill]);
  line += graph_chars[kBarEnd];
  return line;
}

}  // namespace

void PrintHourTable(Output& out, const HourTally& hours, const GraphCharSet& graph_chars) {
  std::array<std::uint64_t, kHoursOfADay> of_hour{};
  for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
    of_hour[hour] = SecondsOfHour(hours, hour);
  }
  std::uint64_t total = hours.UnknownSeconds;
  for (const std::uint64_t seconds : of_hour) {
    total += seconds;
  }
  const std::uint64_t most =
      std::max(*std::max_element(of_hour.begin(), of_hour.end()), hours.UnknownSeconds);
  for (std::size_t hour = 0; hour < kHoursOfADay; ++hour) {
    const std::string label = TwoDigits(hour) + "-" + TwoDigits(hour + 1);
    WriteLine(out, HourLine(label, of_hour[hour], total, most, graph_chars, hour % 3));
  }
  if (hours.UnknownSeconds > 0) {
    // 24 % 3 = 0 carries on the cycle of fill characters after hour 23, which took 2.
    WriteLine(out, HourLine("N/D", hours.UnknownSeconds, total, most, graph_chars, kHoursOfADay % 3));
  }
  WriteLine(out, "");
}

}  // namespace foncal
