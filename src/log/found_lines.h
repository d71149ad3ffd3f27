// The lines of a log read by the pictures they show themselves (--auto), for the pass's loop (pass.h).
//
// The lines are read in stretches: a line is read by the stretch's layout when it has the same shape and
// its day and month read as such in the stretch's order; otherwise its own shape starts a new stretch (a
// change of QModem's setup, or of the order alone when a date contradicts it), which the assembler follows
// with the call it is gathering. Where a stretch's first line does not tell the day from the month, the
// lines after it are read ahead, at most kLookAheadLines of them, until a date tells, another shape begins,
// that many are held or the file ends; the loop then goes on from the lines held.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "log/call_assembler.h"
#include "log/date_events.h"
#include "log/log_layout.h"
#include "log/log_pictures.h"
#include "log/log_reader.h"
#include "log/log_signs.h"
#include "log/pass.h"
#include "platform/text_file.h"

namespace foncal {

// How far ahead a stretch whose first dates do not tell the day from the month is looked at: lines enough
// for the days of a month up to the 13th in the busiest log, and at most 4 MiB of them, whether the log is
// a file or comes through a pipe, so that both give the same answer.
constexpr std::size_t kLookAheadLines = 16384;

// The lines read ahead, in the order read: their texts one after another, and where each ends. Lines are
// taken from the front; the room of the lines taken is used again once none is held, or moved up once they
// are most of it, so that the room is that of the lines held (a few dozen bytes each, not a whole line's).
struct LookAhead {
  std::string Bytes;
  std::vector<std::uint32_t> Ends;  // where each line ends in Bytes; the next one begins there
  std::size_t First = 0;            // the first line not taken
  std::size_t Count = 0;            // the lines held
  // Of them, the last ones read past the lines of a piece of the log (LinesAfter): the log's, not the
  // piece's, which only a look-ahead may read.
  std::size_t Beyond = 0;
};

// The line `index` of those held, from the first not taken.
inline std::string_view LineAhead(const LookAhead& ahead, std::size_t index) {
  const std::size_t at = ahead.First + index;
  const std::size_t begin = at == 0 ? 0 : ahead.Ends[at - 1];
  assert(ahead.Ends[at] <= ahead.Bytes.size());
  return std::string_view(ahead.Bytes.data() + begin, ahead.Ends[at] - begin);
}

// Takes the first line read ahead.
inline void TakeAhead(LookAhead& ahead, LineText& into) {
  into.Assign(LineAhead(ahead, 0));
  ++ahead.First;
  --ahead.Count;
}

// Drops every line held.
inline void ClearAhead(LookAhead& ahead) {
  ahead.Bytes.clear();
  ahead.Ends.clear();
  ahead.First = ahead.Count = ahead.Beyond = 0;
}

// Drops the first `count` lines held.
inline void DropAhead(LookAhead& ahead, std::size_t count) {
  assert(count <= ahead.Count);
  ahead.First += count;
  ahead.Count -= count;
}

// Where a stretch's look-ahead reads on once the lines of a piece of the log end (piece_pass.h): the log's
// next lines, as the pass on one thread reads on, opened only when a look-ahead first wants one.
struct LinesAfter {
  const TextFile* Before = nullptr;  // the piece's lines: after a Ctrl-Z among them, none follows
  TextFile* File = nullptr;          // the room to read them, its blocks kept from piece to piece
  int Fd = -1;
  std::string_view Memory;  // when Fd is -1: the log's bytes
  std::int64_t From = 0;    // where the piece's last line ends (its CR, and a LF after it, the next's)
  std::int64_t Size = 0;    // the log's end
  const std::string* Name = nullptr;
  const std::string* ErrorName = nullptr;
  bool LineFeedEnds = false;
  std::size_t Skip = 0;  // its first lines, which the look-ahead holds already
  bool Opened = false;
  LineReader Reader;
};

// The next line after the piece's; false at the log's end (its physical end or a Ctrl-Z).
bool ReadLineAfter(LinesAfter& after, std::string_view& line);

// Where the reading by the pictures the lines show stands: the stretch of lines read by the same pictures,
// and the lines read ahead to find its order of day and month. It lasts from one file of a log to the next.
struct FoundPictures {
  bool InStretch = false;
  LineShape Shape;
  DateOrder Order;
  LogLayout Layout;
  std::uint64_t FirstLine = 0;  // of the stretch
  std::uint64_t ToldLine = 0;   // the last line of the stretch whose date told its order, 0 for none
  LookAhead Ahead;
  // The stretches begun: what tells whether a piece read on its own read as the log does (piece_pass.h).
  std::uint32_t Stretches = 0;
  // The date text of the last line of the stretch's shape, and what it told: whether it reads as a day in
  // the stretch's order, and whether it tells that order. The lines of a day share their date text, so its
  // numbers are read once for them.
  struct DateSeen {
    std::uint64_t Head = 0;
    std::uint16_t Tail = 0;
    bool Valid = false;
    bool Fits = false;
    bool Tells = false;
  } LastDate;
};

// Whether the numbers of a date tell the day from the month: one of them is above 12, the other not.
inline bool TellsOrder(const std::array<unsigned, kDateGroups>& values, const DateOrder& order) {
  return (values[order.Day] > 12) != (values[order.Month] > 12);
}

// Whether a line reads by the stretch's pictures (FitsLayout), and whether its date tells the stretch's
// order.
[[gnu::always_inline]] inline bool FitsStretch(FoundPictures& found, std::string_view line, bool& tells) {
  const LineShape& shape = found.Shape;
  if (!FitsMask(line, shape.Mask)) {
    return false;
  }
  // The date text as a key, read in whole words: the mask holds the time before the date and two blanks
  // after it, so a word that ends with the date lies within the line. A date of up to eight characters is
  // the top of the word that ends with it; a longer one its first eight and its last two.
  const std::size_t width = shape.Layout.Date.Width;
  const char* date = line.data() + shape.Layout.TimeWidth + 2;
  std::uint64_t head = 0;
  std::uint16_t tail = 0;
  if (width <= sizeof head) {
    assert(shape.Layout.TimeWidth + 2 + width >= sizeof head);  // a time and a date have 3 and 5 at least
    std::memcpy(&head, date + width - sizeof head, sizeof head);
    head >>= 8 * (sizeof head - width);
  } else {
    std::memcpy(&head, date, sizeof head);
    std::memcpy(&tail, date + width - sizeof tail, sizeof tail);
  }
  FoundPictures::DateSeen& seen = found.LastDate;
  if (!seen.Valid || head != seen.Head || tail != seen.Tail) {
    std::array<unsigned, kDateGroups> values{};
    ReadGroupValues(line, shape, values);
    seen = {head, tail, true, shape.FixedOrder || ReadsAsDay(values, found.Order),
            !shape.FixedOrder && TellsOrder(values, found.Order)};
  }
  tells = seen.Tells;
  return seen.Fits;
}

// Whether two readings stand in the same stretch: its pictures, and its order of the day and the month.
inline bool SameStretch(const FoundPictures& a, const FoundPictures& b) {
  return a.InStretch == b.InStretch && SameShape(a.Shape, b.Shape) && SameFields(a.Order, b.Order) &&
         a.Layout == b.Layout;
}

// A line that the pictures so far do not read starts a stretch with the pictures that read it. Where its
// date does not tell the day from the month, the lines after it of the same shape are read ahead until one
// does (past a piece's lines into `after`, when given); where none does, the month comes first, as QModem
// writes dates unless its setup says otherwise. The assembler follows the new layout, the date cache
// starts afresh for it.
void StartStretch(const PassOptions& options, const LineShape& shape, std::uint64_t line_number,
                  LineReader& lines, LinesAfter* after, FoundPictures& found, CallAssembler& assembler,
                  DateCache& dates, PictureSigns& pictures);

// The lines of a file, for FeedLines, each read by its stretch's pictures: those read ahead first, then the
// file's. Inline, for FeedLines calls them on every line; a new stretch goes out of line. Within a pass in
// pieces, only up to line Last of the log, with the lines after the piece for a look-ahead (After), and
// the date events started with the first stretch's cache (Events).
struct FoundLines {
  static constexpr bool kStandardLayout = false;
  LineReader Reader;
  FoundPictures* Found = nullptr;
  const PassOptions* Options = nullptr;
  CallAssembler* Assembler = nullptr;
  PictureSigns* Pictures = nullptr;
  LineText Held;  // a line taken from the lines read ahead, or one kept while more are read ahead
  std::uint64_t Last = UINT64_MAX;
  LinesAfter* After = nullptr;
  DateEventLog* Events = nullptr;

  bool Next(std::string_view& line, std::uint64_t line_number) {
    if (line_number >= Last) {
      return false;
    }
    LookAhead& ahead = Found->Ahead;
    if (ahead.Count > ahead.Beyond) {
      TakeAhead(ahead, Held);
      line = Held.View();
      return true;
    }
    if (AtEnd(Reader)) {
      return false;
    }
    line = ReadLine(Reader);
    return true;
  }

  // Whether the line is read by the stretch's pictures, or starts a stretch of its own (out of line).
  [[gnu::always_inline]] bool Place(std::string_view& line, std::uint64_t line_number, DateCache& dates) {
    FoundPictures& found = *Found;
    bool tells = false;
    if (found.InStretch && FitsStretch(found, line, tells)) [[likely]] {
      if (tells) {
        found.ToldLine = line_number;
      }
      return true;
    }
    return PlaceAnew(line, line_number, dates);
  }
  // A line the stretch's pictures do not read: it starts a stretch with the pictures it shows, if any.
  bool PlaceAnew(std::string_view& line, std::uint64_t line_number, DateCache& dates);
  const LogLayout& LayoutOf() const { return Found->Layout; }
  std::size_t TextColumn() const { return Found->Layout.TextColumn; }
  // A marker counts only as QModem writes it whole, where that is asked for: a STAMP text that begins with
  // "Online" is no call going online.
  bool Counts(Marker marker, std::string_view line) const {
    return !Options->WholeMarkers || IsWholeMarker(marker, line, Found->Layout.TextColumn);
  }
};

}  // namespace foncal
