#include "log/log_reader.h"

namespace foncal {
namespace {

// Whether a dated line counts, recording its date on the way.
bool CountsAndRecord(PackedDate date, PeriodFilter& period) {
  const bool within_lower = period.FirstDay == 0 || date >= period.FirstDay;
  const bool within_upper = period.LastDay == 0 || date <= period.LastDay;
  // Each bound is looked at alone here: a line after the period can still lower the earliest date, and
  // one before it raise the latest, when no line of the log lies within the period.
  if (within_lower && date < period.EarliestDate) {
    period.EarliestDate = date;
  }
  if (within_upper && date > period.LatestDate) {
    period.LatestDate = date;
  }
  return within_lower && within_upper;
}

}  // namespace

bool LineCounts(std::string_view line, PeriodFilter& period) {
  return IsDated(line) && CountsAndRecord(DateTextToPacked(line.substr(10, 8)), period);
}

}  // namespace foncal
