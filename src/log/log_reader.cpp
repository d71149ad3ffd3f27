#include "log/log_reader.h"

#include <algorithm>
#include <cstring>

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

std::uint16_t KeepText(std::string_view line, DateEventLog& log) {
  log.Texts.emplace_back(line);
  return static_cast<std::uint16_t>(log.Texts.size() - 1);
}

// A date text looked at on a thread of its own, kept for the stage in log order: whole up to the first
// that the cache keys, with its key and its text where the notes may need it; after it, counted.
void KeepEvent(std::string_view line, std::uint64_t line_number, bool dated, bool real_day, PackedDate date,
               DateEventLog& log) {
  const bool keyed = line.size() >= log.KeyedLength;
  std::uint64_t key = 0;
  std::uint16_t tail = 0;
  if (keyed) {
    std::memcpy(&key, line.data() + log.KeyAt, sizeof key);
    if (log.KeyWide) {
      std::memcpy(&tail, line.data() + log.KeyAt + sizeof key, sizeof tail);
    }
  }
  if (!log.FrontDone) {
    DateEvent event{key,
                    tail,
                    kNoText,
                    static_cast<std::uint32_t>(line_number),
                    static_cast<std::uint8_t>(line.size()),
                    dated,
                    real_day,
                    date};
    const bool keep = dated ? log.DatedKept++ < kSampleDates + 1
                            : log.UndatedKept++ < 2 || (log.SawDated && log.UndatedAfterDatedKept++ < 2);
    log.SawDated = log.SawDated || dated;
    if (keep) {
      event.Text = KeepText(line, log);
    }
    log.Front.push_back(event);
    log.FrontDone = keyed;
    return;
  }
  if (keyed) {
    log.Keyed = true;
    log.LastKey = key;
    log.LastTail = tail;
  }
  if (!dated) {
    // The first undated one, and the first after a dated one: where the lines may stop reading as dated.
    const bool first_after_dated = log.Dated > 0 && !log.UndatedAfterDatedSeen;
    log.UndatedAfterDatedSeen = log.UndatedAfterDatedSeen || log.Dated > 0;
    const bool keep = log.Undated.empty() || first_after_dated;
    log.Undated.push_back(
        {log.Dated, static_cast<std::uint32_t>(line_number), keep ? KeepText(line, log) : kNoText});
    return;
  }
  if (log.SampleTexts.size() < kSampleDates) {
    log.SampleTexts.push_back(KeepText(line, log));
  }
  ++log.Dated;
  const auto [day, month, year] = UnpackDate(date);
  log.MonthAbove12 = log.MonthAbove12 || (month > 12 && day <= 12);
  log.DayAbove12 = log.DayAbove12 || (day > 12 && month <= 12);
  if (!real_day) {
    ++log.NotReal;
    return;
  }
  log.FirstDay = std::min(log.FirstDay, date);
  log.LastDay = std::max(log.LastDay, date);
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
  // The fields read once, for the date and for whether it is a real day (DateTextToPacked and
  // DateTextIsRealDay, each of which reads them).
  const DateFields fields = DateTextFields(line.substr(kDateAt, kDateWidth));
  const PackedDate date = PackDate(fields.Day, fields.Month, fields.Year);
  NoteDate(line, line_number, date, IsCalendarDay(fields.Day, fields.Month, fields.Year), order);
  return CountsAndRecord(date, bounds, seen);
}

void StartDateEvents(DateEventLog& log, std::size_t key_at, std::size_t keyed_length, bool key_wide) {
  log.Front.clear();
  log.SampleTexts.clear();
  log.Undated.clear();
  log.Texts.clear();
  const DateEventLog fresh;
  log.FrontDone = fresh.FrontDone;
  log.Dated = log.NotReal = 0;
  log.MonthAbove12 = log.DayAbove12 = false;
  log.FirstDay = fresh.FirstDay;
  log.LastDay = fresh.LastDay;
  log.UndatedAfterDatedSeen = log.Keyed = false;
  log.LastKey = 0;
  log.LastTail = 0;
  log.KeyAt = key_at;
  log.KeyedLength = keyed_length;
  log.KeyWide = key_wide;
  log.DatedKept = log.UndatedKept = log.UndatedAfterDatedKept = 0;
  log.SawDated = false;
}

void ReplayDateEvents(const DateEventLog& log, std::uint64_t first_line, DateCache& cache, DateSigns& order,
                      bool standard_layout) {
  const auto text = [&](std::uint16_t index) {
    // Only a text that was kept can be needed: a sample, or where the lines stop reading as dated.
    return index != kNoText ? log.Texts[index].View() : std::string_view{};
  };
  for (const DateEvent& event : log.Front) {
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
    const std::uint64_t line_number = first_line - 1 + event.Line;
    if (event.Dated) {
      NoteDate(text(event.Text), line_number, event.Date, event.RealDay, order);
    } else {
      NoteUndated(text(event.Text), line_number, order);
    }
  }
  if (log.Keyed) {
    cache.DateText = log.LastKey;
    cache.DateTail = log.LastTail;
    cache.Valid = true;
  }
  // After the front, in order: the dated ones between the undated ones tell only that dates were seen.
  std::uint64_t dated_done = 0;
  const auto dated_run = [&](std::uint64_t up_to) {
    if (up_to > dated_done) {
      if (order.FirstUnfitLine != 0) {
        order.FitAfter += up_to - dated_done;
      }
      order.SawDated = true;
      dated_done = up_to;
    }
  };
  for (const UndatedEvent& undated : log.Undated) {
    dated_run(undated.DatedBefore);
    NoteUndated(text(undated.Text), first_line - 1 + undated.Line, order);
  }
  dated_run(log.Dated);
  for (const std::uint16_t sample : log.SampleTexts) {
    if (order.SampleCount < order.Samples.size()) {
      order.Samples[order.SampleCount++] = log.Texts[sample];
    }
  }
  order.MonthAbove12 = order.MonthAbove12 || log.MonthAbove12;
  order.DayAbove12 = order.DayAbove12 || log.DayAbove12;
  order.DatesRead += log.Dated;
  order.NotRealDays += log.NotReal;
  order.FirstDay = std::min(order.FirstDay, log.FirstDay);
  order.LastDay = std::max(order.LastDay, log.LastDay);
}

}  // namespace foncal
