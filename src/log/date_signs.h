// What the dates of the log tell besides the period, gathered as the period filter reads them: a small
// result of the pass of its own, for the notes on standard error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "log/period_filter.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kSampleDates = 32;  // the first lines with a date text of their own that are kept

// A date text the pass looked at while it worked on a piece of the log on a thread of its own
// (piece_pass.h): the one stage that runs in log order makes the notes of these, as the pass over the whole
// log in turn would have made them.
struct DateEvent {
  std::uint64_t Key = 0;   // the line's date text as the date cache keys it
  std::uint16_t Tail = 0;  // and the two characters after it, for a date wider than eight
  std::uint16_t Text = 0;  // the line's text among those kept (DateEventLog::Texts), or kNoText
  std::uint32_t Line = 0;  // in the piece, from 1
  std::uint8_t Length = 0;
  bool Dated = false;
  bool RealDay = false;
  PackedDate Date = 0;
};
constexpr std::uint16_t kNoText = 0xFFFF;

// An undated line among the date events after the first one the cache keys, with the dated ones before it.
struct UndatedEvent {
  std::uint64_t DatedBefore = 0;
  std::uint32_t Line = 0;
  std::uint16_t Text = kNoText;
};

// The date events of a piece. Up to the first one that the date cache keys, which the pass in turn may have
// passed over, each is kept whole; after it the pass in turn looks at just what the worker looked at, so the
// dated ones are kept only as counts and bounds, with the first texts the samples can need, and the undated
// ones, which tell where the lines stop reading as dated, in order with the count of dated ones before each.
struct DateEventLog {
  std::vector<DateEvent> Front;
  bool FrontDone = false;
  std::uint64_t Dated = 0;
  std::uint64_t NotReal = 0;
  bool MonthAbove12 = false;
  bool DayAbove12 = false;
  PackedDate FirstDay = 0xFFFF;
  PackedDate LastDay = 0;
  std::vector<std::uint16_t> SampleTexts;  // of the first dated ones after the front
  std::vector<UndatedEvent> Undated;
  bool UndatedAfterDatedSeen = false;
  bool Keyed = false;  // a line after the front was keyed: the cache stands at its key after the piece
  std::uint64_t LastKey = 0;
  std::uint16_t LastTail = 0;
  std::vector<LineText> Texts;
  std::size_t KeyAt = 0;  // where the cache keys a line, and from what length
  std::size_t KeyedLength = 0;
  bool KeyWide = false;
  std::uint32_t DatedKept = 0;  // of the front, as texts
  std::uint32_t UndatedKept = 0;
  std::uint32_t UndatedAfterDatedKept = 0;
  bool SawDated = false;
};

// Empties the log for the next piece, its room kept; `cache` says where lines are keyed.
void StartDateEvents(DateEventLog& log, std::size_t key_at, std::size_t keyed_length, bool key_wide);

// What the dates read tell, apart from the period: a month above 12 with a day of at most 12, or the other
// way round, which tells whether the fields were read in the wrong order; how many were no real day at all,
// which tells a date picture that does not fit; and the log's own first and last real days, whatever the
// period. Each date text is looked at once, when the cache meets it. Apart from the cache, which stays in
// registers.
struct DateSigns {
  bool MonthAbove12 = false;
  bool DayAbove12 = false;
  std::uint64_t DatesRead = 0;
  std::uint64_t NotRealDays = 0;
  PackedDate FirstDay = kNoDateYet;
  PackedDate LastDay = 0;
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
  // On a thread of its own, each date text looked at is kept here instead, to be noted in log order.
  DateEventLog* Events = nullptr;
};

}  // namespace foncal
