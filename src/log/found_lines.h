// The lines of a log read by the pictures they show themselves (--auto), for the pass's loop (pass.h).
//
// The lines are read in stretches: a line is read by the stretch's layout when it has the same shape and
// its day and month read as such in the stretch's order; otherwise its own shape starts a new stretch (a
// change of QModem's setup, or of the order alone when a date contradicts it), which the assembler follows
// with the call it is gathering. Where a stretch's first line does not tell the day from the month, the
// lines after it are read ahead, into a ring of at most kLookAheadLines, until a date tells, another shape
// begins, the ring is full or the file ends; the loop then goes on from the ring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "log/call_assembler.h"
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

// The lines read ahead, a ring.
struct LookAhead {
  std::vector<LineText> Lines;
  std::size_t First = 0;
  std::size_t Count = 0;
};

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
};

// Room for the lines read ahead.
void StartFoundPictures(FoundPictures& found);

// A line that the pictures so far do not read starts a stretch with the pictures that read it. Where its
// date does not tell the day from the month, the lines after it of the same shape are read ahead until one
// does; where none does, the month comes first, as QModem writes dates unless its setup says otherwise. The
// assembler follows the new layout, the date cache starts afresh for it.
void StartStretch(const PassOptions& options, const LineShape& shape, std::uint64_t line_number,
                  LineReader& lines, FoundPictures& found, CallAssembler& assembler, DateCache& dates,
                  PictureSigns& pictures);

// Takes the first line read ahead.
inline void TakeAhead(LookAhead& ahead, LineText& into) {
  into = ahead.Lines[ahead.First];
  ahead.First = (ahead.First + 1) % ahead.Lines.size();
  --ahead.Count;
}

// Whether the numbers of a date tell the day from the month: one of them is above 12, the other not.
inline bool TellsOrder(const std::array<unsigned, kDateGroups>& values, const DateOrder& order) {
  return (values[order.Day] > 12) != (values[order.Month] > 12);
}

// The lines of a file, for FeedLines, each read by its stretch's pictures: those read ahead first, then the
// file's. Inline, for FeedLines calls them on every line; a new stretch goes out of line.
struct FoundLines {
  static constexpr bool kStandardLayout = false;
  LineReader Reader;
  FoundPictures* Found = nullptr;
  const PassOptions* Options = nullptr;
  CallAssembler* Assembler = nullptr;
  PictureSigns* Pictures = nullptr;
  LineText Held;  // a line taken from the lines read ahead, or one kept while more are read ahead

  bool Next(std::string_view& line, std::uint64_t) {
    if (Found->Ahead.Count > 0) {
      TakeAhead(Found->Ahead, Held);
      line = Held.View();
      return true;
    }
    if (AtEnd(Reader)) {
      return false;
    }
    line = ReadLine(Reader);
    return true;
  }

  // Whether the line is read by the stretch's pictures, or starts a stretch of its own.
  bool Place(std::string_view& line, std::uint64_t line_number, DateCache& dates) {
    FoundPictures& found = *Found;
    std::array<unsigned, kDateGroups> values{};
    bool fits = found.InStretch && FitsLayout(line, found.Shape, found.Order, values);
    if (!fits) {
      if (const auto shape = ShapeOfLine(line, Options->Found, Options->Layout)) {
        if (line.data() != Held.Chars.data()) {
          Held.Assign(line);  // reading ahead reads on past it
          line = Held.View();
        }
        StartStretch(*Options, *shape, line_number, Reader, found, *Assembler, dates, *Pictures);
        fits = true;
        values = shape->Values;
      }
    }
    if (fits && !found.Shape.FixedOrder && TellsOrder(values, found.Order)) {
      found.ToldLine = line_number;
    }
    return fits;
  }
  const LogLayout& LayoutOf() const { return Found->Layout; }
  std::size_t TextColumn() const { return Found->Layout.TextColumn; }
  // A marker counts only as QModem writes it whole, where that is asked for: a STAMP text that begins with
  // "Online" is no call going online.
  bool Counts(Marker marker, std::string_view line) const {
    return !Options->WholeMarkers || IsWholeMarker(marker, line, Found->Layout.TextColumn);
  }
};

}  // namespace foncal
