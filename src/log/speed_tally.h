// The completed calls at every speed, which the pass leaves for the report's histogram.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/strings.h"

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

// Every speed the calls were made at, by the text of its "++ Comm Speed   :" value up to its first "-"
// (14400, 28800, 57600, which the histogram counts as N/D), for the data and the page: the first 64 texts
// met, in that order, and the calls at any further one together.
constexpr std::size_t kSpeedTexts = 64;

struct SpeedText {
  FixedText<16> Text;
  std::uint64_t Calls = 0;

  friend bool operator==(const SpeedText&, const SpeedText&) = default;
};

struct SpeedTextTally {
  std::array<SpeedText, kSpeedTexts> Speeds{};
  std::size_t Count = 0;
  std::uint64_t FurtherCalls = 0;  // at a speed met after the table was full
  std::uint64_t NoSpeedCalls = 0;  // with no "++ Comm Speed   :" line

  friend bool operator==(const SpeedTextTally&, const SpeedTextTally&) = default;
};

inline void AddSpeedText(SpeedTextTally& tally, std::string_view text) {
  if (text.empty()) {
    tally.NoSpeedCalls += 1;
    return;
  }
  const std::string_view kept = Cut(text, 16);
  for (std::size_t i = 0; i < tally.Count; ++i) {
    if (tally.Speeds[i].Text.View() == kept) {
      tally.Speeds[i].Calls += 1;
      return;
    }
  }
  if (tally.Count == kSpeedTexts) {
    tally.FurtherCalls += 1;
    return;
  }
  tally.Speeds[tally.Count].Text.Assign(kept);
  tally.Speeds[tally.Count++].Calls = 1;
}

// The speeds of a later part of the log: each text where it stands, or in the next free place, in the order
// the later part met them, as one pass over the whole log would have met them.
inline void MergeSpeedTexts(SpeedTextTally& into, const SpeedTextTally& more) {
  for (std::size_t i = 0; i < more.Count; ++i) {
    const SpeedText& speed = more.Speeds[i];
    std::size_t at = 0;
    while (at < into.Count && !(into.Speeds[at].Text == speed.Text)) {
      ++at;
    }
    if (at < into.Count) {
      into.Speeds[at].Calls += speed.Calls;
    } else if (into.Count < kSpeedTexts) {
      into.Speeds[into.Count++] = speed;
    } else {
      into.FurtherCalls += speed.Calls;
    }
  }
  into.FurtherCalls += more.FurtherCalls;
  into.NoSpeedCalls += more.NoSpeedCalls;
}

}  // namespace foncal
