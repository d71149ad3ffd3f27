#include "log/call_parser.h"

#include "log/call_assembler.h"
#include "log/call_sink.h"
#include "log/log_reader.h"

namespace foncal {
namespace {

// The pass's own state between the files of one log (--join): the assembler, where the calls go, and the
// number of the last line read.
struct PassWork {
  CallAssembler Assembler;
  CallSink Sink;
  std::uint64_t LineNumber = 0;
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

// The first lines of the log as the reader reads them, from the bytes the file kept of its start.
void NoteFirstLines(const TextFile& log, LogSigns& noted) {
  TextFile head;
  head.BlockSize = log.Head.size();
  OpenTextMemory(head, {log.Head.data(), log.HeadSize}, log.Name);
  LineReader lines = ReadLines(head);
  for (LineText& line : noted.FirstLines) {
    if (AtEnd(lines)) {
      break;
    }
    line.Assign(ReadLine(lines));
  }
}

PassWork StartPass(const TariffState& tariffs, const PassOptions& options, Output* call_rows,
                   PassResult& result) {
  ResetBbsTable(result.Bbs, tariffs);
  PassWork work;
  // The month of a call is the date of its "Online" line, which the list of calls gathers too.
  const bool gather_facts = call_rows != nullptr || options.Monthly;
  work.Assembler = StartAssembling(options.Layout, options.HostSessions, gather_facts, result.Signs);
  work.Sink = {&tariffs, &result.Bbs, &result.Speeds, call_rows, options.Monthly ? &result.Months : nullptr};
  return work;
}

// One file of the log, and what its reading showed.
void ParseFile(TextFile& log, const PassOptions& options, PassWork& work, PassResult& result) {
  const std::uint64_t first_line = work.LineNumber + 1;
  if (IsStandardLayout(options.Layout)) {
    ParseLines<true>(log, options, work, result);
  } else {
    ParseLines<false>(log, options, work, result);
  }
  if (result.Files.empty()) {
    NoteFirstLines(log, result.Signs);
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
