// The log line reader and the period filter.
//
// The terminal program writes the date of each log line into columns 11 to 18 as DD-MM-YY, with "-" in
// columns 13 and 16. Every line goes through ReadLogLine: a line that carries a date within the period chosen
// with /F and /U is handed on unchanged, any other line as the empty text, which holds no marker, so the call
// parser never sees what lies outside the period. On the way the earliest and latest dates are recorded for
// the report's period line.
#pragma once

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
};

// A line is dated when it has at least 16 characters and "-" in columns 13 and 16.
bool IsDated(std::string_view line);

// The next line of the log if it counts, else the empty text; exactly one line per call.
std::string_view ReadLogLine(TextFile& log, PeriodFilter& period);

}  // namespace foncal
