// The log line reader and the period filter.
//
// The terminal program writes the date of each log line into columns 11 to 18 as DD-MM-YY, with "-" in
// columns 13 and 16. Every line goes through ReadLogLine: a line that carries a date within the period chosen
// with /F and /U is handed on unchanged, any other line as the empty text, which holds no marker, so the call
// parser never sees what lies outside the period. On the way the earliest and latest dates are recorded for
// the report's period line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/text_file.h"
#include "text/datetime.h"

namespace foncal {

constexpr PackedDate kNoDateYet = 0xFFFF;

struct PeriodFilter {
  PackedDate FirstDay = 0;  // 0: no lower bound
  PackedDate LastDay = 0;   // 0: no upper bound
  PackedDate EarliestDate = kNoDateYet;
  PackedDate LatestDate = 0;

  // Consecutive lines of a log nearly always carry the same date. The last date text seen (columns 11 to
  // 18), and whether a line with that text counts: it has been recorded already, and the next line with the
  // same text is looked at no further.
  std::uint64_t CachedDateText = 0;
  bool CachedDateCounts = false;
  bool HasCachedDate = false;
};

// A line is dated when it has at least 16 characters and "-" in columns 13 and 16.
inline bool IsDated(std::string_view line) {
  return line.size() >= 16 && line[12] == '-' && line[15] == '-';
}

// Whether a line whose date text is not the cached one counts, recording its date on the way.
bool LineCounts(std::string_view line, PeriodFilter& period);

// The next line of the log if it counts, else the empty text; exactly one line per call.
inline std::string_view ReadLogLine(LineCursor& cursor, TextFile& log, PeriodFilter& period) {
  const std::string_view line = ReadLine(cursor, log);
  if (line.size() >= 18) {
    // Columns 13 and 16 lie within the date text, so a line with the cached text is dated, or not, alike.
    std::uint64_t date_text = 0;
    std::memcpy(&date_text, line.data() + 10, sizeof date_text);
    if (period.HasCachedDate && date_text == period.CachedDateText) {
      return period.CachedDateCounts ? line : std::string_view{};
    }
  }
  return LineCounts(line, period) ? line : std::string_view{};
}

inline std::string_view ReadLogLine(TextFile& log, PeriodFilter& period) {
  LineCursor cursor = TakeCursor(log);
  const std::string_view line = ReadLogLine(cursor, log, period);
  PutCursor(log, cursor);
  return line;
}

}  // namespace foncal
