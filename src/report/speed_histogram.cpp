/*
 * Sums the counts and finds the largest, then writes one line for each speed whose count is not
 * zero, and an empty line last. The sum gives the percentages and the largest count the bar
 * lengths, so both are needed before the first line.
 */
#include "report/speed_histogram.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {
namespace {

constexpr std::uint64_t kFullBar = 41;

}  // namespace

std::uint64_t SpeedPercent(std::uint64_t count, std::uint64_t total) {
  return total == 0 ? 0 : count * 100 / total;
}

void PrintSpeedHistogram(Output& out, const SpeedTally& speeds, const GraphCharSet& graph_chars) {
  const auto& counts = speeds.SpeedCounts;
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  const std::uint64_t maximum = *std::max_element(counts.begin(), counts.end());
  std::size_t fill = 0;  // the fills take turns over the printed lines only
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    const std::uint64_t count = counts[i];
    if (count == 0) {
      continue;
    }
    std::string line = "  ";
    line += PadLeft(kSpeedNames[i], 5);
    line += " Bauds : ";
    line += FormatInteger(count, 5);
    line += " (";
    line += FormatInteger(SpeedPercent(count, total), 3);
    line += "%) ";
    line += graph_chars[kBarStart];
    // Zero counts were skipped above, so maximum is at least 1 here. With a maximum of 50, a count
    // of 40 gets 40 * 41 / 50 = 32 characters.
    line += Replicate(count * kFullBar / maximum, graph_chars[fill]);
    line += graph_chars[kBarEnd];
    WriteLine(out, line);
    fill = (fill + 1) % 3;
  }
  WriteLine(out, "");
}

}  // namespace foncal
