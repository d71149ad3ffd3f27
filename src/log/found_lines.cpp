/*
 * Finds, from a line with the shape of a log line, the pictures by which it and the lines after it
 * are read. PlaceAnew takes the line's shape, and StartStretch settles the order of the date's
 * fields, reading ahead only as far as that needs. Lines read ahead are held in a LookAhead, from
 * the piece's own reader first and then, through ReadLineAfter, from beyond the piece. The outcome
 * goes into the shared FoundPictures, the date cache and the assembler, and what the notes can
 * tell into PictureSigns.
 */
#include "log/found_lines.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace foncal {
namespace {

// Bytes holds the lines end to end and Ends where each one stops. First counts the lines already
// taken and Count those still held, so together they make up the size of Ends.
void PutAhead(LookAhead& ahead, std::string_view line) {
  assert(ahead.Count < kLookAheadLines && ahead.First + ahead.Count == ahead.Ends.size());
  if (ahead.Count == 0) {
    ClearAhead(ahead);
  } else if (ahead.First >= ahead.Count && ahead.First >= 1024) {
    // Most of the room is lines taken: the ones held move up to its start.
    const std::uint32_t taken = ahead.Ends[ahead.First - 1];
    ahead.Bytes.erase(0, taken);
    ahead.Ends.erase(ahead.Ends.begin(), ahead.Ends.begin() + static_cast<std::ptrdiff_t>(ahead.First));
    // The ends are offsets into Bytes and shrink by what was cut off: with 50000 bytes taken, a
    // line that ended at 50080 now ends at 80.
    for (std::uint32_t& end : ahead.Ends) {
      end -= taken;
    }
    ahead.First = 0;
  }
  ahead.Bytes.append(line);
  ahead.Ends.push_back(static_cast<std::uint32_t>(ahead.Bytes.size()));
  ++ahead.Count;
}

// The next line for a look-ahead: the file's, then, within a piece of the log, the lines after it.
bool ReadLineAhead(LineReader& lines, LinesAfter* after, LookAhead& ahead) {
  if (!AtEnd(lines)) {
    PutAhead(ahead, ReadLine(lines));
    return true;
  }
  std::string_view line;
  if (after == nullptr || !ReadLineAfter(*after, line)) {
    return false;
  }
  PutAhead(ahead, line);
  ++ahead.Beyond;
  return true;
}

std::string PicturesText(const LogLayout& layout) {
  return TimePictureText(layout.Time) + " " + DatePictureText(layout.Date);
}

// The same pictures but for the order of the day and the month.
bool OnlyOrderChanged(const LogLayout& before, const LogLayout& after) {
  std::string swapped = DatePictureText(before.Date);
  // MM-DD-YY turns into DD-MM-YY here, so it matches a later DD-MM-YY but not another MM-DD-YY.
  for (char& c : swapped) {
    const char upper = UpperLetter(c);
    c = upper == 'D' ? 'M' : upper == 'M' ? 'D' : upper;
  }
  return UpperCase(TimePictureText(before.Time)) == UpperCase(TimePictureText(after.Time)) &&
         swapped == UpperCase(DatePictureText(after.Date));
}

}  // namespace

// The range is opened on the first call that needs it, so a look-ahead that stays within the piece
// reads nothing here.
bool ReadLineAfter(LinesAfter& after, std::string_view& line) {
  if (after.Before != nullptr && after.Before->CtrlZAt >= 0) {
    return false;  // a Ctrl-Z ended the log within the piece
  }
  if (!after.Opened) {
    after.Opened = true;
    std::int64_t from = after.From;
    // A LF right after the piece's last CR belongs to that line's end.
    if (!after.LineFeedEnds && from > 0 && from < after.Size) {
      char pair[2] = {};
      if (after.Fd >= 0) {
        const long got = ReadBytesAt(after.Fd, pair, 2, from - 1);
        // Both bytes lie below Size, so a short read means the file shrank, and a negative count
        // that reading failed.
        if (got != 2) {
          throw got >= 0 ? FileBecameShorter(*after.Name, *after.ErrorName)
                         : FileCannotBeRead(*after.Name, *after.ErrorName);
        }
      } else {
        std::memcpy(pair, after.Memory.data() + from - 1, 2);
      }
      // With a CR at 499 and a LF at 500, a range from 500 starts at 501 instead, or it would
      // begin with half a line end.
      from += pair[0] == '\r' && pair[1] == '\n' ? 1 : 0;
    }
    if (after.Fd >= 0) {
      OpenTextRange(*after.File, after.Fd, from, after.Size - from, *after.Name, *after.ErrorName,
                    after.LineFeedEnds);
    } else {
      OpenTextMemoryRange(*after.File, after.Memory.substr(static_cast<std::size_t>(from)), *after.Name,
                          *after.ErrorName, after.LineFeedEnds);
    }
    after.Reader = ReadLines(*after.File);
    for (; after.Skip > 0 && !AtEnd(after.Reader); --after.Skip) {
      ReadLine(after.Reader);
    }
  }
  if (AtEnd(after.Reader)) {
    return false;
  }
  line = ReadLine(after.Reader);
  return true;
}

void StartStretch(const PassOptions& options, const LineShape& shape, std::uint64_t line_number,
                  LineReader& lines, LinesAfter* after, FoundPictures& found, CallAssembler& assembler,
                  DateCache& dates, PictureSigns& pictures) {
  DateEvidence evidence;
  AddEvidence(evidence, shape.Values);
  DateOrder order = OrderOf(shape, evidence);
  std::uint64_t looked_to = line_number;
  // An undecided order ends the search only at the look-ahead's limit, at the end of the lines or
  // at a line of another shape; lines of no known shape are passed over.
  for (std::size_t i = 0; !order.Decided && !shape.FixedOrder; ++i) {
    if (i == found.Ahead.Count &&
        (found.Ahead.Count == kLookAheadLines || !ReadLineAhead(lines, after, found.Ahead))) {
      break;
    }
    const std::string_view next = LineAhead(found.Ahead, i);
    std::array<unsigned, kDateGroups> values{};
    if (HasShape(next, shape, values)) {
      // The order is still a guess, so a line also counts when its values make a day with month
      // and day exchanged; values that fit neither way are no evidence.
      if (ReadsAsDay(values, order) || ReadsAsDay(values, {order.Year, order.Month, order.Day, false})) {
        AddEvidence(evidence, values);
        order = OrderOf(shape, evidence);
        looked_to = line_number + i + 1;
      }
    } else if (ShapeOfLine(next, options.Found, options.Layout)) {
      break;  // another stretch starts there
    }
  }
  const LogLayout layout = LayoutFor(shape, order);
  if (!order.Decided && !shape.FixedOrder && pictures.UntoldFirstLine == 0) {
    pictures.UntoldFirstLine = line_number;
    pictures.UntoldLastLine = looked_to;
    pictures.UntoldPicture.Assign(DatePictureText(layout.Date));
  }
  if (found.InStretch) {
    PictureChange change;
    change.Line = line_number;
    change.Before.Assign(PicturesText(found.Layout));
    change.After.Assign(PicturesText(layout));
    const std::uint64_t untold_from = found.ToldLine != 0 ? found.ToldLine + 1 : found.FirstLine;
    change.UntoldFrom = OnlyOrderChanged(found.Layout, layout) && untold_from < line_number ? untold_from : 0;
    Add(pictures.Changes, change);
  }
  pictures.Found = true;
  pictures.MonthFirst = pictures.MonthFirst || MonthComesFirst(layout.Date);
  found.InStretch = true;
  found.Shape = shape;
  found.Order = order;
  found.Layout = layout;
  found.FirstLine = line_number;
  found.ToldLine = 0;
  ++found.Stretches;
  // A date remembered under the former pictures must not answer for a line read by the new ones.
  found.LastDate.Valid = false;
  dates = DateCacheFor(found.Layout);
  FollowLayout(assembler, found.Layout, options.Found.Elapsed);
}

// Returns false with nothing changed when the line has no known shape. Otherwise `line` may come
// back pointing into Held, so the caller must go on with that view.
bool FoundLines::PlaceAnew(std::string_view& line, std::uint64_t line_number, DateCache& dates) {
  FoundPictures& found = *Found;
  const auto shape = ShapeOfLine(line, Options->Found, Options->Layout);
  if (!shape) {
    return false;  // no line of QModem's
  }
  if (line.data() != Held.Chars.data()) {
    Held.Assign(line);  // reading ahead reads on past it
    line = Held.View();
  }
  StartStretch(*Options, *shape, line_number, Reader, After, found, *Assembler, dates, *Pictures);
  // The events copy from `dates` where a line is keyed, which is set only once the first stretch
  // has started; later stretches must not empty what was gathered since.
  if (Events != nullptr && found.Stretches == 1) {
    StartDateEvents(*Events, dates);
  }
  // Comes after StartStretch, which sets ToldLine back to 0.
  if (!found.Shape.FixedOrder && TellsOrder(shape->Values, found.Order)) {
    found.ToldLine = line_number;
  }
  return true;
}

}  // namespace foncal
