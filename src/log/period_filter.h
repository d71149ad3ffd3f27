// The period words: the first and last day to analyse, chosen with /F and /U, which the pass reads, and the
// earliest and latest dates the pass met within them, which it leaves for the report's period line.
#pragma once

#include "text/datetime.h"

namespace foncal {

constexpr PackedDate kNoDateYet = 0xFFFF;

struct PeriodBounds {
  PackedDate FirstDay = 0;  // 0: no lower bound
  PackedDate LastDay = 0;   // 0: no upper bound
};

struct PeriodSeen {
  PackedDate EarliestDate = kNoDateYet;
  PackedDate LatestDate = 0;

  friend bool operator==(const PeriodSeen&, const PeriodSeen&) = default;
};

// The dates met in another part of the log too.
constexpr void Merge(PeriodSeen& into, const PeriodSeen& more) {
  into.EarliestDate = more.EarliestDate < into.EarliestDate ? more.EarliestDate : into.EarliestDate;
  into.LatestDate = more.LatestDate > into.LatestDate ? more.LatestDate : into.LatestDate;
}

}  // namespace foncal
