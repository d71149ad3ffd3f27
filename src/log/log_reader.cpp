#include "log/log_reader.h"

#include <algorithm>
#include <cstring>

namespace foncal {

bool CountsAndRecord(PackedDate date, bool real_day, const PeriodBounds& bounds, PeriodSeen& period) {
  const bool within_lower = bounds.FirstDay == 0 || date >= bounds.FirstDay;
  const bool within_upper = bounds.LastDay == 0 || date <= bounds.LastDay;
  // Each bound is looked at alone here: a line after the period can still lower the earliest date, and
  // one before it raise the latest, when no line of the log lies within the period. A date that is no day
  // of the calendar is none of them: its word, a field carried into the next, names another day.
  if (!real_day) {
    return within_lower && within_upper;
  }
  if (within_lower && date < period.EarliestDate) {
    period.EarliestDate = date;
  }
  if (within_upper && date > period.LatestDate) {
    period.LatestDate = date;
  }
  return within_lower && within_upper;
}

// A new date text that reads as no date: after dated lines, the pictures may have stopped fitting.
void NoteUndated(DateSigns& order, std::string_view line, std::uint64_t line_number) {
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

void NoteDate(DateSigns& order, std::string_view line, std::uint64_t line_number, PackedDate date,
              bool real_day) {
  order.SawDated = true;
  if (!real_day && order.FirstNoDayLine == 0 && line_number != 0) {
    order.FirstNoDayLine = line_number;
    order.FirstNoDay.Assign(line);
  }
  if (IsWiderDate(line, order.DateEnd) && order.FirstWideLine == 0 && line_number != 0) {
    order.FirstWideLine = line_number;
    order.FirstWide.Assign(line);
  }
  if (order.FirstUnfitLine != 0) {
    ++order.FitAfter;
  }
  if (order.SampleCount < order.Samples.size()) {
    order.Samples[order.SampleCount++].Assign(line);
  }
  AddDate(order, date, real_day);
}

void AddDate(DateTally& tally, PackedDate date, bool real_day) {
  const auto [day, month, year] = UnpackDate(date);  // as the date word holds them: a field too large for
                                                     // its bits has carried on
  tally.MonthAbove12 = tally.MonthAbove12 || (month > 12 && day <= 12);
  tally.DayAbove12 = tally.DayAbove12 || (day > 12 && month <= 12);
  ++tally.DatesRead;
  if (!real_day) {
    ++tally.NotRealDays;
    return;
  }
  tally.FirstDay = std::min(tally.FirstDay, date);
  tally.LastDay = std::max(tally.LastDay, date);
}

void Merge(DateTally& into, const DateTally& later) {
  into.MonthAbove12 = into.MonthAbove12 || later.MonthAbove12;
  into.DayAbove12 = into.DayAbove12 || later.DayAbove12;
  into.DatesRead += later.DatesRead;
  into.NotRealDays += later.NotRealDays;
  into.FirstDay = std::min(into.FirstDay, later.FirstDay);
  into.LastDay = std::max(into.LastDay, later.LastDay);
}

DateCache DateCacheFor(const LogLayout& layout) {
  DateCache cache;
  cache.At = layout.DateColumn - 1;
  cache.Wide = layout.Date.Width > 8;
  cache.KeyedLength = cache.At + std::max(std::size_t{layout.Date.Width}, kDateKeyWidth);
  cache.Standard = IsStandardLayout(layout);
  return cache;
}

}  // namespace foncal
