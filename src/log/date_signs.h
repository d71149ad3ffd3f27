// What the dates of the log tell besides the period, gathered as the period filter reads them: a small
// result of the pass of its own, for the notes on standard error.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/period_filter.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kSampleDates = 32;  // the first lines with a date text of their own that are kept

// What the dates read add up to: whether a month above 12 came with a day of at most 12, or the other way
// round, which tells whether the fields were read in the wrong order; how many were read and how many were
// no real day at all, which tells a date picture that does not fit; and the first and last real days.
struct DateTally {
  bool MonthAbove12 = false;
  bool DayAbove12 = false;
  std::uint64_t DatesRead = 0;
  std::uint64_t NotRealDays = 0;
  PackedDate FirstDay = kNoDateYet;
  PackedDate LastDay = 0;

  friend bool operator==(const DateTally&, const DateTally&) = default;
};

// One date read (the day and the month as the date word holds them: a field too large for its bits has
// carried on).
void AddDate(DateTally& tally, PackedDate date, bool real_day);

// The dates of a later part of the log after those of the parts before it.
void Merge(DateTally& into, const DateTally& later);

// What the dates read tell, apart from the period: their tally, whatever the period, and the lines that
// show what they were written by. Each date text is looked at once, when the date cache meets it.
struct DateSigns : DateTally {
  // The first lines with a date text of their own, as they were read: what tells which picture would read
  // the dates, when the log's own does not.
  std::array<LineText, kSampleDates> Samples{};
  std::size_t SampleCount = 0;
  // Where the lines stop reading as dated after lines that did, as when the setup's pictures change while
  // the log grows: the first such line, and how many new texts after it read dated and how many not.
  bool SawDated = false;
  std::uint64_t FirstUnfitLine = 0;
  LineText FirstUnfit;
  std::uint64_t FitAfter = 0;
  std::uint64_t UnfitAfter = 0;
  // The first line whose date is no day of the calendar, as it was read: the pictures may have changed.
  std::uint64_t FirstNoDayLine = 0;
  LineText FirstNoDay;
  // Where the date picture ends in a line (0: not looked at, as where the pictures are read off the lines):
  // QModem writes a blank after it. The first dated line that has none there, as it was read: its date is
  // wider than the picture (a four-digit year), read as far as the picture goes, and its text stands
  // further on.
  std::size_t DateEnd = 0;
  std::uint64_t FirstWideLine = 0;
  LineText FirstWide;

  // Equal in what they hold: the samples past their count are no part of it.
  friend bool operator==(const DateSigns& a, const DateSigns& b) {
    return static_cast<const DateTally&>(a) == static_cast<const DateTally&>(b) &&
           a.SampleCount == b.SampleCount &&
           std::equal(a.Samples.begin(), a.Samples.begin() + static_cast<std::ptrdiff_t>(a.SampleCount),
                      b.Samples.begin()) &&
           a.SawDated == b.SawDated && a.FirstUnfitLine == b.FirstUnfitLine && a.FirstUnfit == b.FirstUnfit &&
           a.FitAfter == b.FitAfter && a.UnfitAfter == b.UnfitAfter && a.FirstNoDayLine == b.FirstNoDayLine &&
           a.FirstNoDay == b.FirstNoDay && a.FirstWideLine == b.FirstWideLine && a.FirstWide == b.FirstWide;
  }
};

// A dated line with no blank where its date picture ends (`date_end`, 0 for not looked at).
inline bool IsWiderDate(std::string_view line, std::size_t date_end) {
  return date_end != 0 && line.size() > date_end && line[date_end] != ' ';
}

// The period filter notes each new date text it reads here: a dated one with its date, an undated one.
// Line 0 is a line of no log (a test's, or a look at one line alone).
void NoteDate(DateSigns& signs, std::string_view line, std::uint64_t line_number, PackedDate date,
              bool real_day);
void NoteUndated(DateSigns& signs, std::string_view line, std::uint64_t line_number);

}  // namespace foncal
