// The completed calls at every speed, which the pass leaves for the report's histogram.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace foncal {

constexpr std::size_t kSpeedCount = 8;  // 0: no known speed, then 300 to 38400 bps

struct SpeedTally {
  std::array<std::uint64_t, kSpeedCount> SpeedCounts{};
};

}  // namespace foncal
