#include "log/call_parser.h"

#include "log/found_lines.h"
#include "log/piece_pass.h"

namespace foncal {
namespace {

// The pass's state from one file of a log to the next (--join): its core, and, with --auto, where the
// reading by the lines' own pictures stands.
struct PassWork {
  PassCore Core;
  FoundPictures Found;
};

// The lines of one file by the log's layout. Kept out of line, so that the reader and the date cache stay
// in registers and the rest of the pass's state in the caller's memory. Each file's date cache starts
// afresh, so that its first date text is looked at whatever the file before it ended with.
template <bool kStandardLayout, bool kTransfers>
[[gnu::noinline]] void ReadPlainLines(TextFile& log, const PassOptions& options, PassCore& core,
                                      PassResult& result) {
  PlainLines<kStandardLayout> lines{ReadLines(log), &options.Layout};
  core.Cache = DateCacheFor(options.Layout);
  FeedLines<kTransfers>(core, lines, options.Period, result.Period, result.Signs.FromDates,
                        [&core](const AssembledCall& call, std::uint64_t line) {
                          const CallBooking booking = BookCall(core.Sink, call, line);
                          if constexpr (kTransfers) {
                            HandOnFiles(core, booking.Slot);
                          }
                        });
}

// The lines of one file by the pictures they show (--auto). Each file of a joined log decides its pictures
// afresh from its own first lines: another PC's setup may write the day and the month the other way round in
// the same columns, which the stretch before would not see.
void ReadFoundLines(TextFile& log, const PassOptions& options, PassWork& work, PassResult& result) {
  work.Found.InStretch = false;
  FoundLines lines;
  lines.Reader = ReadLines(log);
  lines.Found = &work.Found;
  lines.Options = &options;
  lines.Assembler = &work.Core.Assembler;
  lines.Pictures = &result.Signs.Pictures;
  PassCore& core = work.Core;
  const auto book = [&core](const AssembledCall& call, std::uint64_t line) {
    HandOnFiles(core, BookCall(core.Sink, call, line).Slot);
  };
  if (options.Files) {
    FeedLines<true>(core, lines, options.Period, result.Period, result.Signs.FromDates, book);
  } else {
    FeedLines(core, lines, options.Period, result.Period, result.Signs.FromDates, book);
  }
}

// One file of the log, and what its reading showed.
void ReadFile(TextFile& log, const PassOptions& options, PassWork& work, PassResult& result) {
  const std::uint64_t lines_before = work.Core.LineNumber;
  if (ReadsFoundPictures(options)) {
    ReadFoundLines(log, options, work, result);
  } else if (options.Files) {
    if (IsStandardLayout(options.Layout)) {
      ReadPlainLines<true, true>(log, options, work.Core, result);
    } else {
      ReadPlainLines<false, true>(log, options, work.Core, result);
    }
  } else if (IsStandardLayout(options.Layout)) {
    ReadPlainLines<true, false>(log, options, work.Core, result);
  } else {
    ReadPlainLines<false, false>(log, options, work.Core, result);
  }
  NoteFileRead(result, FactsOf(log), lines_before + 1, work.Core.LineNumber - lines_before);
}

PassWork StartWork(const TariffState& tariffs, const PassOptions& options, Output* call_rows,
                   PassResult& result) {
  PassWork work;
  work.Core = StartPass(tariffs, options, call_rows, result);
  return work;
}

}  // namespace

PassResult ParseLog(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                    Output* call_rows) {
  if (WorthPieces(log, options)) {
    return ParseFileInPieces(log, tariffs, options, call_rows);
  }
  PassResult result;
  PassWork work = StartWork(tariffs, options, call_rows, result);
  ReadFile(log, options, work, result);
  FinishPass(work.Core, result);
  return result;
}

PassResult ParseLogs(const std::vector<LogName>& logs, const TariffState& tariffs, const PassOptions& options,
                     Output* call_rows) {
  PassResult result;
  PassWork work = StartWork(tariffs, options, call_rows, result);
  for (const LogName& name : logs) {
    // One file open at a time, closed (and its reader thread joined) before the next opens. A large one is
    // worked in pieces, the pass going on from where the files before it left it.
    TextFile log;
    OpenLogFile(log, name);
    if (WorthPieces(log, options)) {
      WorkFileInPieces(log, tariffs, options, call_rows, work.Core, result);
    } else {
      ReadFile(log, options, work, result);
    }
  }
  FinishPass(work.Core, result);
  return result;
}

}  // namespace foncal
