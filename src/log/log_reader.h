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

#include "log/period_filter.h"
#include "platform/text_file.h"
#include "text/datetime.h"

namespace foncal {

// Consecutive lines of a log nearly always carry the same date. The pass keeps the last date text seen
// (columns 11 to 18) and whether a line with that text counts: its date has been recorded already, and the
// next line with the same text is looked at no further.
struct DateCache {
  std::uint64_t DateText = 0;
  bool Counts = false;
  bool Valid = false;
};

// A line is dated when it has at least 16 characters and "-" in columns 13 and 16.
inline bool IsDated(std::string_view line) {
  return line.size() >= 16 && line[12] == '-' && line[15] == '-';
}

// Whether a line counts, recording its date on the way.
bool LineCounts(std::string_view line, PeriodFilter& period);

// The next line of the log if it counts, else the empty text; exactly one line per call.
inline std::string_view ReadLogLine(LineReader& log, PeriodFilter& period, DateCache& cache) {
  const std::string_view line = ReadLine(log);
  if (line.size() < 18) {
    return LineCounts(line, period) ? line : std::string_view{};
  }
  // Columns 13 and 16 lie within the date text, so lines with the same text are dated, or not, alike.
  std::uint64_t date_text = 0;
  std::memcpy(&date_text, line.data() + 10, sizeof date_text);
  if (!cache.Valid || date_text != cache.DateText) {
    cache.DateText = date_text;
    cache.Counts = LineCounts(line, period);
    cache.Valid = true;
  }
  return cache.Counts ? line : std::string_view{};
}

}  // namespace foncal
