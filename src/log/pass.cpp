#include "log/pass.h"

#include <cassert>
#include <utility>

namespace foncal {

PassCore StartCore(const PassOptions& options, const CallSink& sink, CallNotes& notes) {
  PassCore core;
  // The month of a call is the date of its "Online" line, which the list of calls gathers too.
  const bool gather_facts = sink.Rows != nullptr || sink.Months != nullptr;
  core.Assembler = StartAssembling(options.Layout, options.HostSessions, gather_facts, notes);
  core.Sink = sink;
  core.Cache = DateCacheFor(options.Layout);
  return core;
}

PassCore StartPass(const TariffState& tariffs, const PassOptions& options, Output* call_rows,
                   PassResult& result) {
  ResetBbsTable(result.Bbs, tariffs);
  return StartCore(
      options, {&tariffs, &result.Bbs, &result.Speeds, call_rows, options.Monthly ? &result.Months : nullptr},
      result.Signs.Calls);
}

void FinishPass(PassCore& core, PassResult& result) {
  if (const AssembledCall* call = FinishLog(core.Assembler, core.LineNumber)) {
    BookCall(core.Sink, *call);
  }
  result.Signs.Lines = core.LineNumber;
}

void NoteFileRead(PassResult& result, FileFacts facts, std::uint64_t first_line, std::uint64_t lines) {
  assert(result.Files.empty() || first_line == result.Files.back().FirstLine + result.Files.back().Lines);
  if (result.Files.empty()) {
    NoteFirstLines(facts.FirstBytes, facts.ErrorName, result.Signs);
  }
  facts.FirstLine = first_line;
  facts.Lines = lines;
  result.Files.push_back(std::move(facts));
}

void NoteFirstLines(std::string_view head_bytes, const std::string& name, LogSigns& signs) {
  TextFile head;
  head.BlockSize = kHeadSize;
  OpenTextMemory(head, head_bytes, name);
  LineReader lines = ReadLines(head);
  for (LineText& line : signs.FirstLines) {
    if (AtEnd(lines)) {
      break;
    }
    line.Assign(ReadLine(lines));
  }
}

}  // namespace foncal
