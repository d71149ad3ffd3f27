// The date texts a piece of the log showed while a worker of the pool read it on a thread of its own
// (piece_pass.h). Which of them the pass over the whole log would have looked at depends on the text before
// the piece, which the worker cannot know; so the worker keeps them as events, and the one stage that runs
// in log order notes them (ReplayDateEvents) as the pass on one thread would have noted them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "log/date_signs.h"
#include "log/log_reader.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

// A date text looked at, up to the first that the date cache keys.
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

// The date events of a piece. Up to the first one that the date cache keys, which the pass on one thread may
// have passed over, each is kept whole; after it the pass on one thread looks at just what the worker looked
// at, so the dated ones are kept only as their tally, with the first texts the samples can need, and the
// undated ones, which tell where the lines stop reading as dated, in order with the count of dated ones
// before each.
struct DateEventLog {
  std::vector<DateEvent> Front;
  bool FrontDone = false;
  DateTally Tally;                         // of the dated ones after the front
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
  std::uint32_t NoDayLine = 0;  // the first dated one after the front that is no day of the calendar
  std::uint16_t NoDayText = kNoText;
  std::size_t DateEnd = 0;     // as DateSigns looks for a date wider than its picture
  std::uint32_t WideLine = 0;  // the first dated one after the front with such a date
  std::uint16_t WideText = kNoText;
};

// Empties the log for the next piece, its room kept; `cache` says where lines are keyed.
void StartDateEvents(DateEventLog& log, const DateCache& cache);

// The period filter's notes of a date text (as for DateSigns), kept as events.
void NoteDate(DateEventLog& log, std::string_view line, std::uint64_t line_number, PackedDate date,
              bool real_day);
void NoteUndated(DateEventLog& log, std::string_view line, std::uint64_t line_number);

// The date texts of a piece, noted into `signs` in log order, as the pass on one thread would have noted
// them: `cache` is that pass's date cache as it stood before the piece, and is left as it stands after it;
// the piece's first line is `first_line` of the log.
void ReplayDateEvents(const DateEventLog& log, std::uint64_t first_line, DateCache& cache, DateSigns& signs,
                      bool standard_layout);

// Where the lines of a piece read again in log order take their notes of dates: nowhere, for the events
// told them already.
struct DatesNotedAlready {};
inline void NoteDate(DatesNotedAlready&, std::string_view, std::uint64_t, PackedDate, bool) {}
inline void NoteUndated(DatesNotedAlready&, std::string_view, std::uint64_t) {}

}  // namespace foncal
