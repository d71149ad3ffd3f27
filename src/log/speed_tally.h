// The speeds of the calls: the speed of the call being parsed, whether the terminal program ran as a host
// during it, and the completed calls at every speed, which the report's histogram shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace foncal {

constexpr std::size_t kSpeedCount = 8;  // 0: no known speed, then 300 to 38400 bps

struct SpeedTally {
  std::uint8_t SpeedIndex = 0;                           // the speed of the call being parsed
  std::array<std::uint64_t, kSpeedCount> SpeedCounts{};  // completed calls per speed
  bool HostMode = false;
};

}  // namespace foncal
