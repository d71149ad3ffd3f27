/*
 * Sets up the state of a pass over a log, takes the lines and files that belong to transfers, and
 * closes the pass. StartPass readies the result and has StartCore build a core that books into it;
 * the lines are then fed to that core. Transfer lines gather in the core until their call is
 * booked, when its files are handed on. FinishPass must come last, as it prices what the whole
 * pass counted.
 */
#include "log/pass.h"

#include <cassert>
#include <utility>

namespace foncal {

PassCore StartCore(const PassOptions& options, const CallSink& sink, CallNotes& notes) {
  PassCore core;
  // The month of a call is the date of its "Online" line, which the list of calls gathers too.
  const bool gather_facts = sink.Rows != nullptr || sink.Months != nullptr || sink.SpeedTexts != nullptr;
  core.Assembler = StartAssembling(options.Layout, options.HostSessions, gather_facts, notes,
                                   sink.Rates != nullptr || sink.Hours != nullptr);
  core.Assembler.BookElapsedAlone = options.Found.Any();
  core.Assembler.PeriodCutsFirst = options.Period.FirstDay != 0;
  core.Sink = sink;
  core.Cache = DateCacheFor(options.Layout);
  return core;
}

PassCore StartPass(const TariffState& tariffs, const PassOptions& options, Output* call_rows,
                   PassResult& result) {
  ResetBbsTable(result.Bbs, tariffs);
  result.Signs.FromDates.DateEnd = DateEndOf(options);
  const RatePlans* rates = RatesOf(options);
  if (rates != nullptr) {
    StartRateTally(result.Rated, *rates, kTableSlots);
  }
  // The sink keeps pointers into `result`, which must therefore stay in place for as long as the
  // core is used.
  PassCore core =
      StartCore(options,
                {&tariffs, &result.Bbs, &result.Speeds, call_rows, options.Monthly ? &result.Months : nullptr,
                 rates, rates != nullptr ? &result.Rated : nullptr, options.Hours ? &result.Hours : nullptr,
                 options.SpeedTexts ? &result.SpeedTexts : nullptr},
                result.Signs.Calls);
  if (options.Files) {
    core.FileRows = options.FileRows;
    core.Files = &result.Transfers;
  }
  return core;
}

void SeeTransferLine(PassCore& core, std::string_view line) {
  const CallAssembler& assembler = core.Assembler;
  const std::string_view text = FromColumn(line, assembler.TextColumn);
  if (!IsTransferText(text)) [[likely]] {
    return;
  }
  TransferLine transfer;
  transfer.Text = text;
  // Only a line that starts a file has its date and time read; the others are taken with their
  // text alone.
  if (StartsAFile(core.Transfers, text)) {
    const std::optional<LineDay> day = ReadLineDay(line, *assembler.Layout);
    // A date that reads but is no real day is still kept in Date, with Dated false.
    transfer.Dated = day && day->RealDay;
    transfer.Date = day ? day->Date : 0;
    transfer.Time = assembling::TimeText24(assembler, line);
  }
  TakeTransferLine(core.Transfers, transfer);
}

// The call must be booked first, for the board's name is read from the table at `slot`. Needs
// core.Files set, which HandOnFiles checks.
void HandOnFilesOfCall(PassCore& core, std::uint8_t slot) {
  const std::string_view bbs = core.Sink.Bbs->BbsTable[slot].Name.View();
  EndCallTransfers(core.Transfers, [&](const FileTransfer& file) {
    CountFile(*core.Files, file, slot);
    if (core.FileRows != nullptr) {
      WriteLine(*core.FileRows, FileRow(file, bbs));
    } else {
      core.Files->Files.push_back({file, slot});
    }
  });
}

void FinishPass(PassCore& core, PassResult& result) {
  // Booked before the pricing below, so that the last call's units are in the counts.
  if (const AssembledCall* call = FinishLog(core.Assembler, core.LineNumber)) {
    HandOnFiles(core, BookCall(core.Sink, *call, core.LineNumber).Slot);
  }
  result.Signs.Lines = core.LineNumber;
  if (const RatePlans* rates = core.Sink.Rates) {
    const std::uint32_t keys = result.Rated.KeyCount;
    for (std::size_t slot = 0; slot < kTableSlots; ++slot) {
      // Counts holds one run of `keys` counts per slot: with 3 keys, slot 2 begins at index 6.
      result.Bbs.BbsTable[slot].RatedCost = CountsCost(*rates, result.Rated.Counts.data() + slot * keys);
    }
    for (const auto& [key, counts] : result.Rated.Months) {
      result.Months.Figures[{key.first, key.second}].RatedCost = CountsCost(*rates, counts.data());
    }
  }
}

void NoteFileRead(PassResult& result, FileFacts facts, std::uint64_t first_line, std::uint64_t lines) {
  // Files follow without a gap: after one with FirstLine 1 and 100 lines, the next begins at 101.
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
  // A log shorter than the array leaves the remaining entries as they were.
  for (LineText& line : signs.FirstLines) {
    if (AtEnd(lines)) {
      break;
    }
    line.Assign(ReadLine(lines));
  }
}

}  // namespace foncal
