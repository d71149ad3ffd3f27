// The speed histogram that ends the report, and the drawing characters of the report.
//
// One line for every speed at which calls were completed: its count, its share of all calls and a bar
// scaled so that the most used speed gets 41 characters. The bars are drawn with the shade characters of
// code page 437; /N puts plain ASCII in their place for printers without the IBM set.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "log/speed_tally.h"
#include "platform/cp437.h"
#include "platform/output.h"

namespace foncal {

// 1-3: the bar fills in turn, 4: the cost table's rule, 5: the start and 6: the end of every bar.
using GraphCharSet = std::array<char, 6>;

constexpr GraphCharSet kIbmGraphChars = kIbmDrawingChars;
constexpr GraphCharSet kAsciiGraphChars = kAsciiDrawingChars;

constexpr std::size_t kRuleChar = 3;  // index of character 4
constexpr std::size_t kBarStart = 4;
constexpr std::size_t kBarEnd = 5;

// A speed's share of all completed calls, in whole percent, rounded down; 0 when there are none.
std::uint64_t SpeedPercent(std::uint64_t count, std::uint64_t total);

void PrintSpeedHistogram(Output& out, const SpeedTally& speeds, const GraphCharSet& graph_chars);

}  // namespace foncal
