// The period words: the first and last day to analyse, chosen with /F and /U, and the earliest and latest
// dates the log pass met within them, from which the report prints its period line.
#pragma once

#include "text/datetime.h"

namespace foncal {

constexpr PackedDate kNoDateYet = 0xFFFF;

struct PeriodFilter {
  PackedDate FirstDay = 0;  // 0: no lower bound
  PackedDate LastDay = 0;   // 0: no upper bound
  PackedDate EarliestDate = kNoDateYet;
  PackedDate LatestDate = 0;
};

}  // namespace foncal
