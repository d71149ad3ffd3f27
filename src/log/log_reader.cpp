#include "log/log_reader.h"

#include <algorithm>

namespace foncal {
namespace {

// Whether a dated line counts, recording its date on the way.
bool CountsAndRecord(PackedDate date, const PeriodBounds& bounds, PeriodSeen& period) {
  const bool within_lower = bounds.FirstDay == 0 || date >= bounds.FirstDay;
  const bool within_upper = bounds.LastDay == 0 || date <= bounds.LastDay;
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

// A date text looked at on a thread of its own, kept for the stage in log order with its cache key, and
// its text where the notes may need it.
void KeepEvent(std::string_view line, std::uint64_t line_number, bool dated, bool real_day, PackedDate date,
               DateEventLog& log) {
  DateEvent event{0,
                  0,
                  kNoText,
                  static_cast<std::uint32_t>(line_number),
                  static_cast<std::uint8_t>(line.size()),
                  dated,
                  real_day,
                  date};
  if (line.size() >= log.KeyedLength) {
    std::memcpy(&event.Key, line.data() + log.KeyAt, sizeof event.Key);
    if (log.KeyWide) {
      std::memcpy(&event.Tail, line.data() + log.KeyAt + sizeof event.Key, sizeof event.Tail);
    }
  }
  const bool keep = dated ? log.DatedKept++ < kSampleDates + 1
                          : log.UndatedKept++ < 2 || (log.SawDated && log.UndatedAfterDatedKept++ < 2);
  log.SawDated = log.SawDated || dated;
  if (keep) {
    event.Text = static_cast<std::uint16_t>(log.Texts.size());
    log.Texts.emplace_back(line);
  }
  log.Events.push_back(event);
}

// The day and the month as the date word holds them (a field too large for its bits has carried on).
// A new date text that reads as no date: after dated lines, the pictures may have stopped fitting.
void NoteUndated(std::string_view line, std::uint64_t line_number, DateSigns& order) {
  if (order.Events != nullptr) {
    KeepEvent(line, line_number, false, false, 0, *order.Events);
    return;
  }
  if (!order.SawDated || line_number == 0) {
    return;
  }
  if (order.FirstUnfitLine == 0) {
    order.FirstUnfitLine = line_number;
    order.FirstUnfit.Assign(line);
  } else {
    ++order.UnfitAfter;
  }
}

void NoteDate(std::string_view line, std::uint64_t line_number, PackedDate date, bool real_day,
              DateSigns& order) {
  if (order.Events != nullptr) {
    KeepEvent(line, line_number, true, real_day, date, *order.Events);
    return;
  }
  order.SawDated = true;
  if (order.FirstUnfitLine != 0) {
    ++order.FitAfter;
  }
  if (order.SampleCount < order.Samples.size()) {
    order.Samples[order.SampleCount++].Assign(line);
  }
  const auto [day, month, year] = UnpackDate(date);
  order.MonthAbove12 |= month > 12 && day <= 12;
  order.DayAbove12 |= day > 12 && month <= 12;
  ++order.DatesRead;
  if (!real_day) {
    ++order.NotRealDays;
    return;
  }
  order.FirstDay = std::min(order.FirstDay, date);
  order.LastDay = std::max(order.LastDay, date);
}

}  // namespace

DateCache DateCacheFor(const LogLayout& layout) {
  DateCache cache;
  cache.At = layout.DateColumn - 1;
  cache.Wide = layout.Date.Width > 8;
  cache.KeyedLength = cache.At + std::max(std::size_t{layout.Date.Width}, kDateKeyWidth);
  return cache;
}

bool LineCounts(std::string_view line, const PeriodBounds& bounds, PeriodSeen& seen, DateSigns& order,
                const LogLayout& layout, std::uint64_t line_number) {
  if (!IsDatedAt(line, layout)) {
    NoteUndated(line, line_number, order);
    return false;
  }
  const auto date = ReadLineDate(line, layout);
  if (!date) {
    NoteUndated(line, line_number, order);
    return false;
  }
  NoteDate(line, line_number, *date, LineDateIsRealDay(line, layout), order);
  return CountsAndRecord(*date, bounds, seen);
}

// A line is dated when it has at least 16 characters and "-" in columns 13 and 16.
bool StandardLineCounts(std::string_view line, const PeriodBounds& bounds, PeriodSeen& seen, DateSigns& order,
                        std::uint64_t line_number) {
  using namespace standard_layout;
  if (line.size() < kDateAt + kDatedLength || line[kDateAt + kFirstSeparator] != '-' ||
      line[kDateAt + kSecondSeparator] != '-') {
    NoteUndated(line, line_number, order);
    return false;
  }
  const std::string_view date_text = line.substr(kDateAt, kDateWidth);
  const PackedDate date = DateTextToPacked(date_text);
  NoteDate(line, line_number, date, DateTextIsRealDay(date_text), order);
  return CountsAndRecord(date, bounds, seen);
}

void ReplayDateEvents(const DateEventLog& log, std::uint64_t first_line, DateCache& cache, DateSigns& order,
                      bool standard_layout) {
  for (const DateEvent& event : log.Events) {
    // The cache of the pass in turn: a line long enough for the key is looked at only when its date text
    // differs from the last one looked at, as FilterLogLine does it.
    if (event.Length >= cache.KeyedLength) {
      if (event.Key == cache.DateText && (!cache.Wide || event.Tail == cache.DateTail) &&
          (standard_layout || cache.Valid)) {
        continue;
      }
      cache.DateText = event.Key;
      cache.DateTail = event.Tail;
      cache.Valid = true;
    }
    // Only a text that was kept can be needed: a sample, or where the lines stop reading as dated.
    const std::string_view line = event.Text != kNoText ? log.Texts[event.Text].View() : std::string_view{};
    const std::uint64_t line_number = first_line - 1 + event.Line;
    if (event.Dated) {
      NoteDate(line, line_number, event.Date, event.RealDay, order);
    } else {
      NoteUndated(line, line_number, order);
    }
  }
}

}  // namespace foncal
