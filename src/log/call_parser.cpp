#include "log/call_parser.h"

#include <vector>

#include "log/call_assembler.h"
#include "log/call_sink.h"
#include "log/log_reader.h"
#include "log/piece_pass.h"

namespace foncal {
namespace {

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

std::string_view LineAhead(const LookAhead& ahead, std::size_t index) {
  return ahead.Lines[(ahead.First + index) % ahead.Lines.size()].View();
}

void PutAhead(LookAhead& ahead, std::string_view line) {
  ahead.Lines[(ahead.First + ahead.Count) % ahead.Lines.size()].Assign(line);
  ++ahead.Count;
}

void TakeAhead(LookAhead& ahead, LineText& into) {
  into = ahead.Lines[ahead.First];
  ahead.First = (ahead.First + 1) % ahead.Lines.size();
  --ahead.Count;
}

// Where the reading of a log by the pictures its own lines show stands (--auto): the stretch of lines read
// by the same pictures, and the lines read ahead to find its order of day and month.
struct FoundPictures {
  bool InStretch = false;
  LineShape Shape;
  DateOrder Order;
  LogLayout Layout;
  std::uint64_t FirstLine = 0;  // of the stretch
  std::uint64_t ToldLine = 0;   // the last line of the stretch whose date told its order, 0 for none
  DateCache Dates;
  LookAhead Ahead;
};

// The pass's own state between the files of one log (--join): the assembler, where the calls go, and the
// number of the last line read.
struct PassWork {
  CallAssembler Assembler;
  CallSink Sink;
  std::uint64_t LineNumber = 0;
  FoundPictures Found;
};

// The pass over one file: read a line, filter it by the period, classify it, feed it. kStandardLayout: the
// layout is the default one, and its columns are known when this is compiled, so that the pass over such a
// log (nearly every log) costs no more than a pass that knows no other. The reader and the date cache are
// locals, so that they live in registers; kept out of line, so that the rest of the pass's state stays in
// the caller's memory rather than taking registers that the reading needs.
template <bool kStandardLayout>
[[gnu::noinline]] void ParseLines(TextFile& log, const PassOptions& options, PassWork& work,
                                  PassResult& result) {
  const LogLayout& layout = options.Layout;
  const std::size_t text_column = kStandardLayout ? marker_texts::kMarkerColumn : layout.TextColumn;
  LineReader lines = ReadLines(log);
  DateCache dates = DateCacheFor(layout);
  std::uint64_t line_number = work.LineNumber;
  while (!AtEnd(lines)) {
    ++line_number;
    const std::string_view line = FilterLogLine<kStandardLayout>(
        ReadLine(lines), options.Period, result.Period, dates, result.Signs.FromDates, layout, line_number);
    const Marker marker = MarkerOf(line, text_column);
    if (marker != Marker::None) {
      if (const AssembledCall* call = FeedLine(work.Assembler, marker, line, line_number)) {
        BookCall(work.Sink, *call);
      }
    }
  }
  work.LineNumber = line_number;
}

// Whether the numbers of a date tell the day from the month: one of them is above 12, the other not.
bool TellsOrder(const std::array<unsigned, kDateGroups>& values, const DateOrder& order) {
  return (values[order.Day] > 12) != (values[order.Month] > 12);
}

std::string PicturesText(const LogLayout& layout) {
  return TimePictureText(layout.Time) + " " + DatePictureText(layout.Date);
}

// The same pictures but for the order of the day and the month.
bool OnlyOrderChanged(const LogLayout& before, const LogLayout& after) {
  std::string swapped = DatePictureText(before.Date);
  for (char& c : swapped) {
    const char upper = UpperLetter(c);
    c = upper == 'D' ? 'M' : upper == 'M' ? 'D' : upper;
  }
  return UpperCase(TimePictureText(before.Time)) == UpperCase(TimePictureText(after.Time)) &&
         swapped == UpperCase(DatePictureText(after.Date));
}

// A line that the pictures so far do not read starts a stretch with the pictures that read it. Where its
// date does not tell the day from the month, the lines after it of the same shape are read ahead until one
// does; where none does, the month comes first, as QModem writes dates unless its setup says otherwise.
void StartStretch(const PassOptions& options, const LineShape& shape, std::uint64_t line_number,
                  LineReader& lines, PassWork& work, LogSigns& signs) {
  FoundPictures& found = work.Found;
  DateEvidence evidence;
  AddEvidence(evidence, shape.Values);
  DateOrder order = OrderOf(shape, evidence);
  std::uint64_t looked_to = line_number;
  for (std::size_t i = 0; !order.Decided && !shape.FixedOrder; ++i) {
    if (i == found.Ahead.Count) {
      if (found.Ahead.Count == found.Ahead.Lines.size() || AtEnd(lines)) {
        break;
      }
      PutAhead(found.Ahead, ReadLine(lines));
    }
    const std::string_view next = LineAhead(found.Ahead, i);
    std::array<unsigned, kDateGroups> values{};
    if (HasShape(next, shape, values)) {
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
  PictureSigns& pictures = signs.Pictures;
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
  found.InStretch = true;
  found.Shape = shape;
  found.Order = order;
  found.Layout = layout;
  found.FirstLine = line_number;
  found.ToldLine = 0;
  found.Dates = DateCacheFor(found.Layout);
  FollowLayout(work.Assembler, found.Layout, options.Found.Elapsed);
}

// The pass over one file read by the pictures its lines show (--auto). Each line is read by the stretch's
// pictures, or starts a new stretch; a line that no picture reads is no line of QModem's and holds nothing.
void ParseFoundLines(TextFile& log, const PassOptions& options, PassWork& work, PassResult& result) {
  FoundPictures& found = work.Found;
  LineReader lines = ReadLines(log);
  std::uint64_t line_number = work.LineNumber;
  LineText held;  // a line taken from the lines read ahead, or one kept while more are read ahead
  for (;;) {
    std::string_view line;
    if (found.Ahead.Count > 0) {
      TakeAhead(found.Ahead, held);
      line = held.View();
    } else if (!AtEnd(lines)) {
      line = ReadLine(lines);
    } else {
      break;
    }
    ++line_number;
    std::array<unsigned, kDateGroups> values{};
    bool fits = found.InStretch && FitsLayout(line, found.Shape, found.Order, values);
    if (!fits) {
      if (const auto shape = ShapeOfLine(line, options.Found, options.Layout)) {
        if (line.data() != held.Chars.data()) {
          held.Assign(line);  // reading ahead reads on past it
          line = held.View();
        }
        StartStretch(options, *shape, line_number, lines, work, result.Signs);
        fits = true;
        values = shape->Values;
      }
    }
    if (fits && !found.Shape.FixedOrder && TellsOrder(values, found.Order)) {
      found.ToldLine = line_number;
    }
    const std::string_view dated =
        fits ? FilterLogLine<false>(line, options.Period, result.Period, found.Dates, result.Signs.FromDates,
                                    found.Layout, line_number)
             : std::string_view{};
    Marker marker = MarkerOf(dated, found.Layout.TextColumn);
    if (marker != Marker::None && options.WholeMarkers &&
        !IsWholeMarker(marker, dated, found.Layout.TextColumn)) {
      marker = Marker::None;
    }
    if (marker != Marker::None) {
      if (const AssembledCall* call = FeedLine(work.Assembler, marker, dated, line_number)) {
        BookCall(work.Sink, *call);
      }
    }
  }
  work.LineNumber = line_number;
}

}  // namespace

void NoteFirstLines(std::string_view head_bytes, const std::string& name, LogSigns& noted) {
  TextFile head;
  head.BlockSize = kHeadSize;
  OpenTextMemory(head, head_bytes, name);
  LineReader lines = ReadLines(head);
  for (LineText& line : noted.FirstLines) {
    if (AtEnd(lines)) {
      break;
    }
    line.Assign(ReadLine(lines));
  }
}

namespace {

bool ReadsFoundPictures(const PassOptions& options) {
  return options.Found.Any() || options.WholeMarkers;
}

PassWork StartPass(const TariffState& tariffs, const PassOptions& options, Output* call_rows,
                   PassResult& result) {
  ResetBbsTable(result.Bbs, tariffs);
  PassWork work;
  // The month of a call is the date of its "Online" line, which the list of calls gathers too.
  const bool gather_facts = call_rows != nullptr || options.Monthly;
  work.Assembler = StartAssembling(options.Layout, options.HostSessions, gather_facts, result.Signs.Calls);
  work.Sink = {&tariffs, &result.Bbs, &result.Speeds, call_rows, options.Monthly ? &result.Months : nullptr};
  if (ReadsFoundPictures(options)) {
    work.Found.Ahead.Lines.resize(kLookAheadLines);
  }
  return work;
}

// One file of the log, and what its reading showed.
void ParseFile(TextFile& log, const PassOptions& options, PassWork& work, PassResult& result) {
  const std::uint64_t first_line = work.LineNumber + 1;
  if (ReadsFoundPictures(options)) {
    ParseFoundLines(log, options, work, result);
  } else if (IsStandardLayout(options.Layout)) {
    ParseLines<true>(log, options, work, result);
  } else {
    ParseLines<false>(log, options, work, result);
  }
  if (result.Files.empty()) {
    NoteFirstLines({log.Head.data(), log.HeadSize}, log.Name, result.Signs);
  }
  FileFacts facts = FactsOf(log);
  facts.FirstLine = first_line;
  facts.Lines = work.LineNumber - (first_line - 1);
  result.Files.push_back(std::move(facts));
}

void FinishPass(PassWork& work, PassResult& result) {
  if (const AssembledCall* call = FinishLog(work.Assembler, work.LineNumber)) {
    BookCall(work.Sink, *call);
  }
  result.Signs.Lines = work.LineNumber;
}

}  // namespace

PassResult ParseLog(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                    Output* call_rows) {
  if (WorthPieces(log, options)) {
    return ParseFileInPieces(log, tariffs, options, call_rows);
  }
  PassResult result;
  PassWork work = StartPass(tariffs, options, call_rows, result);
  ParseFile(log, options, work, result);
  FinishPass(work, result);
  return result;
}

PassResult ParseLogs(const std::vector<LogName>& logs, const TariffState& tariffs, const PassOptions& options,
                     Output* call_rows) {
  PassResult result;
  PassWork work = StartPass(tariffs, options, call_rows, result);
  for (const LogName& name : logs) {
    // One file open at a time, closed (and its reader thread joined) before the next opens.
    TextFile log;
    OpenLogFile(log, name);
    ParseFile(log, options, work, result);
  }
  FinishPass(work, result);
  return result;
}

}  // namespace foncal
