// The completed calls at every speed, which the pass leaves for the report's histogram.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace foncal {

constexpr std::size_t kSpeedCount = 8;  // 0: no known speed, then 300 to 38400 bps

// The speeds by their index, as the log writes them before the "-" of its "++ Comm Speed   :" value and as
// the histogram names them; index 0, no speed the histogram knows, is "N/D".
inline constexpr std::array<std::string_view, kSpeedCount> kSpeedNames = {"N/D",  "300",  "1200",  "2400",
                                                                          "4800", "9600", "19200", "38400"};

struct SpeedTally {
  std::array<std::uint64_t, kSpeedCount> SpeedCounts{};

  friend bool operator==(const SpeedTally&, const SpeedTally&) = default;
};

// The calls of another part of the log too.
constexpr void Merge(SpeedTally& into, const SpeedTally& more) {
  for (std::size_t speed = 0; speed < kSpeedCount; ++speed) {
    into.SpeedCounts[speed] += more.SpeedCounts[speed];
  }
}

}  // namespace foncal
