// The period filter, and the date cache it keeps.
//
// The terminal program writes the date of each log line where the log's layout says (log_layout.h): as
// DD-MM-YY in columns 11 to 18, with "-" in columns 13 and 16, unless its setup has other pictures. The pass
// puts every line it reads through FilterLogLine (ReadLogLine reads and filters one line in one call): a
// line that carries a date within the period chosen with /F and /U is handed on unchanged, any other line
// as the empty text, which holds no marker, so the call assembler never sees what lies outside the period.
// On the way the earliest and latest dates are recorded for the report's period line, and what the dates
// tell besides (date_signs.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "log/date_signs.h"
#include "log/log_layout.h"
#include "log/period_filter.h"
#include "platform/text_file.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

// Consecutive lines of a log nearly always carry the same date. The pass keeps the last date text seen
// (the eight characters from the date column, and the two after them when the date is wider) and whether a
// line with that text counts: its date has been recorded already, and the next line with the same text is
// looked at no further.
// The cache keys a line by the first eight characters of its date, one word.
constexpr std::size_t kDateKeyWidth = sizeof(std::uint64_t);

struct DateCache {
  std::uint64_t DateText = 0;
  std::uint16_t DateTail = 0;
  bool Counts = false;
  bool Valid = false;  // a line has been looked at (see FilterLogLine)

  std::size_t At = standard_layout::kDateAt;                           // where the date text starts in a line
  std::size_t KeyedLength = standard_layout::kDateAt + kDateKeyWidth;  // a shorter line is not cached
  bool Wide = false;  // the date is wider than 8 characters: the tail counts too
  // The layout is the default one, though not known so when the pass was compiled (pictures read off the
  // lines, --auto): its new date texts are read the default layout's quick way (StandardLineCounts).
  bool Standard = false;
};

// Whether a line counts, and its date where it is dated.
struct DatedLine {
  bool Counts = false;
  std::optional<LineDay> Day;
};

// The cache for a layout, empty.
DateCache DateCacheFor(const LogLayout& layout);

// Whether a dated line counts, recording its date on the way where it is a day of the calendar.
bool CountsAndRecord(PackedDate date, bool real_day, const PeriodBounds& bounds, PeriodSeen& seen);

// Whether a line counts, recording its date on the way and noting it into `notes` (DateSigns, or what stands
// for them: NoteDate and NoteUndated for its type); the second for the default layout, which it knows. Out of
// line: a pass meets a new date text only every few lines.
template <class DateNotes>
[[gnu::noinline]] DatedLine LineCounts(std::string_view line, const PeriodBounds& bounds, PeriodSeen& seen,
                                       DateNotes& notes, const LogLayout& layout,
                                       std::uint64_t line_number = 0) {
  if (!IsDatedAt(line, layout)) {
    NoteUndated(notes, line, line_number);
    return {};
  }
  const std::optional<LineDay> day = ReadLineDay(line, layout);
  if (!day) {
    NoteUndated(notes, line, line_number);
    return {};
  }
  NoteDate(notes, line, line_number, day->Date, day->RealDay);
  return {CountsAndRecord(day->Date, day->RealDay, bounds, seen), day};
}

// A line is dated when it has at least 16 characters and "-" in columns 13 and 16.
template <class DateNotes>
[[gnu::noinline]] DatedLine StandardLineCounts(std::string_view line, const PeriodBounds& bounds,
                                               PeriodSeen& seen, DateNotes& notes,
                                               std::uint64_t line_number = 0) {
  using namespace standard_layout;
  if (line.size() < kDateAt + kDatedLength || line[kDateAt + kFirstSeparator] != '-' ||
      line[kDateAt + kSecondSeparator] != '-') {
    NoteUndated(notes, line, line_number);
    return {};
  }
  // The fields read once, for the date and for whether it is a real day (DateTextToPacked and
  // DateTextIsRealDay, each of which reads them).
  const DateFields fields = DateTextFields(Cut(FromColumn(line, kDateAt + 1), kDateWidth));
  const PackedDate date = PackDate(fields.Day, fields.Month, fields.Year);
  const bool real_day = IsCalendarDay(fields.Day, fields.Month, fields.Year);
  NoteDate(notes, line, line_number, date, real_day);
  return {CountsAndRecord(date, real_day, bounds, seen), LineDay{date, real_day}};
}

// The line if it counts, else the empty text. kStandardLayout: the layout is the default one, DD-MM-YY in
// columns 11 to 18, known when this is compiled, so that the pass over such a log (nearly every log) costs
// no more than a pass that knows no other. Each date text read is left in `read`, where one is given.
template <bool kStandardLayout = false, class DateNotes>
inline std::string_view FilterLogLine(std::string_view line, const PeriodBounds& bounds, PeriodSeen& seen,
                                      DateCache& cache, DateNotes& order, const LogLayout& layout,
                                      std::uint64_t line_number = 0, DateRead* read = nullptr) {
  const std::size_t at = kStandardLayout ? standard_layout::kDateAt : cache.At;
  const std::size_t keyed_length =
      kStandardLayout ? standard_layout::kDateAt + kDateKeyWidth : cache.KeyedLength;
  const bool wide = kStandardLayout ? false : cache.Wide;
  if (line.size() < keyed_length) {
    const DatedLine dated = kStandardLayout || cache.Standard
                                ? StandardLineCounts(line, bounds, seen, order, line_number)
                                : LineCounts(line, bounds, seen, order, layout, line_number);
    return dated.Counts ? line : std::string_view{};
  }
  // The separators lie within the date text, so lines with the same text are dated, or not, alike.
  std::uint64_t date_text = 0;
  std::memcpy(&date_text, line.data() + at, sizeof date_text);
  std::uint16_t tail = 0;
  if (wide) {
    std::memcpy(&tail, line.data() + at + sizeof date_text, sizeof tail);
  }
  // The cache starts with the text of eight NULs, which does not count in the default layout, whose
  // separators are "-". A picture without separators dates any line, so there the first line is looked at
  // whatever its text.
  if (date_text != cache.DateText || (wide && tail != cache.DateTail) || (!kStandardLayout && !cache.Valid)) {
    cache.DateText = date_text;
    cache.DateTail = tail;
    cache.Valid = true;
    const DatedLine dated = kStandardLayout || cache.Standard
                                ? StandardLineCounts(line, bounds, seen, order, line_number)
                                : LineCounts(line, bounds, seen, order, layout, line_number);
    cache.Counts = dated.Counts;
    if (read != nullptr) {
      // Wider dates differ past the key: the key stands for no date then.
      *read = {!wide, date_text, dated.Day};
    }
  }
  return cache.Counts ? line : std::string_view{};
}

// The next line of the log if it counts, else the empty text; exactly one line per call.
inline std::string_view ReadLogLine(LineReader& log, const PeriodBounds& bounds, PeriodSeen& seen,
                                    DateCache& cache, const LogLayout& layout = {}) {
  DateSigns order;
  return IsStandardLayout(layout) ? FilterLogLine<true>(ReadLine(log), bounds, seen, cache, order, layout)
                                  : FilterLogLine<false>(ReadLine(log), bounds, seen, cache, order, layout);
}

}  // namespace foncal
