#include "log/log_reader.h"

namespace foncal {

bool IsDated(std::string_view line) {
  return line.size() >= 16 && line[12] == '-' && line[15] == '-';
}

std::string_view ReadLogLine(TextFile& log, PeriodFilter& period) {
  const std::string_view line = ReadLine(log);
  if (!IsDated(line)) {
    return {};
  }
  const PackedDate date = DateTextToPacked(line.substr(10, 8));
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
  return within_lower && within_upper ? line : std::string_view{};
}

}  // namespace foncal
