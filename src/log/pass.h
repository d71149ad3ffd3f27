// The pass over the log, written once: every line read (platform/text_file.h), filtered by the period
// (log_reader.h), classified by its marker (log_markers.h) and fed to the call assembler (call_assembler.h),
// which hands on each completed call to what the pass does with it: the call sink (call_sink.h), where it is
// counted, booked and listed, or, for a worker of the pool, the piece's own booking (piece_pass.h).
//
// The pass over a whole log on one thread is one PassCore over its files; a worker of the pool is a core over
// a piece; the stage in log order feeds a piece's first lines to the log's own core. Each feeds its lines
// through FeedLines, which is compiled for where the lines and their layout come from: a layout fixed for
// the whole log (PlainLines, with the columns of the default layout known when it is compiled), or the
// pictures read off the lines themselves (--auto, found_lines.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charging/bbs_table.h"
#include "charging/rate_plans.h"
#include "charging/tariff_file.h"
#include "log/call_assembler.h"
#include "log/call_sink.h"
#include "log/hour_tally.h"
#include "log/log_layout.h"
#include "log/log_markers.h"
#include "log/log_pictures.h"
#include "log/log_reader.h"
#include "log/log_signs.h"
#include "log/month_tally.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
#include "log/transfers.h"
#include "platform/file_facts.h"
#include "platform/output.h"
#include "platform/text_file.h"

namespace foncal {

// How the pass reads the log: where its lines keep the date and the text, and whether host sessions count.
struct PassOptions {
  PeriodBounds Period;  // /F and /U
  LogLayout Layout;     // the pictures given, or the defaults
  PictureChoice Found;  // the pictures read off the log's own lines instead (--auto, or a picture "auto")
  bool WholeMarkers = false;  // --auto: a marker counts only as QModem writes it whole
  bool HostSessions = false;
  bool Monthly = false;  // the calls month by month too (--monthly)
  unsigned Threads = 0;  // --threads: the pool that works a large log in pieces; 0 as many as pay, 1 none
  const RatePlans* Rates = nullptr;  // --rates: the plans that charge the calls they name, or none
  // What the calls brought and when they were made: the files of each call (--files, the JSON and the
  // page), written into FileRows as the calls are booked where it is given (--files), else kept; the time
  // online by weekday and hour; every speed by its text.
  bool Files = false;
  Output* FileRows = nullptr;
  bool Hours = false;
  bool SpeedTexts = false;
};

// Whether the lines are read by the pictures they show themselves (--auto), rather than by one layout.
inline bool ReadsFoundPictures(const PassOptions& options) {
  return options.Found.Any() || options.WholeMarkers;
}

// What the pass leaves: the dates it met, the calls per speed, the booked table, and what it noticed that
// the report does not show.
struct PassResult {
  PeriodSeen Period;
  SpeedTally Speeds;
  BbsState Bbs;
  LogSigns Signs;
  std::vector<FileFacts> Files;  // what the reading of each file showed, in the order read
  MonthTally Months;             // with PassOptions::Monthly
  RateTally Rated;               // with PassOptions::Rates
  FileTally Transfers;           // with PassOptions::Files: the files the calls brought
  HourTally Hours;               // with PassOptions::Hours
  SpeedTextTally SpeedTexts;     // with PassOptions::SpeedTexts

  friend bool operator==(const PassResult&, const PassResult&) = default;
};

// What a pass over lines holds between them: the assembler and where its calls go, the date cache, and the
// number of the last line fed. Nothing else of the pass outlives a line.
struct PassCore {
  CallAssembler Assembler;
  CallSink Sink;
  DateCache Cache;  // the last date text looked at (log_reader.h)
  std::uint64_t LineNumber = 0;
  // With PassOptions::Files: the transfers of the call online, and where those of a booked call go.
  TransferState Transfers;
  Output* FileRows = nullptr;
  FileTally* Files = nullptr;
};

// Where the date picture of the options ends in a line, for the dates wider than it (DateSigns); 0 where
// the pictures are read off the lines.
inline std::size_t DateEndOf(const PassOptions& options) {
  return ReadsFoundPictures(options) ? 0 : options.Layout.DateColumn - 1 + options.Layout.Date.Width;
}

// The rate plans of the options, where a file gave any.
inline const RatePlans* RatesOf(const PassOptions& options) {
  return options.Rates != nullptr && !options.Rates->FileName.empty() ? options.Rates : nullptr;
}

// A core at the start of a log, booking into `sink` and noting into `notes`.
PassCore StartCore(const PassOptions& options, const CallSink& sink, CallNotes& notes);

// The core of the pass over a whole log, booking into `result` (and listing into `call_rows`, when given).
PassCore StartPass(const TariffState& tariffs, const PassOptions& options, Output* call_rows,
                   PassResult& result);

// The end of the log: a call that its last line completes, booked; the lines counted; the units that rate
// plans charged priced, each count once.
void FinishPass(PassCore& core, PassResult& result);

// What the reading of a file showed, its lines numbered from `first_line`; the log's first lines noted from
// the first file's first bytes.
void NoteFileRead(PassResult& result, FileFacts facts, std::uint64_t first_line, std::uint64_t lines);

// The lines of a file read by one layout, the log's: its own, or the default one, whose columns are known
// when this is compiled (kStandardLayout), so that the pass over such a log (nearly every log) costs no
// more than a pass that knows no other. kBounded: only up to line Last of the log.
template <bool kStandard, bool kBounded = false>
struct PlainLines {
  static constexpr bool kStandardLayout = kStandard;
  LineReader Reader;
  const LogLayout* Layout = nullptr;
  std::uint64_t Last = 0;  // with kBounded

  bool Next(std::string_view& line, std::uint64_t line_number) {
    if ((kBounded && line_number >= Last) || AtEnd(Reader)) {
      return false;
    }
    line = ReadLine(Reader);
    return true;
  }
  // Every line is read by the layout.
  static constexpr bool Place(std::string_view&, std::uint64_t, DateCache&) { return true; }
  const LogLayout& LayoutOf() const { return *Layout; }
  std::size_t TextColumn() const { return kStandard ? marker_texts::kMarkerColumn : Layout->TextColumn; }
  static constexpr bool Counts(Marker, std::string_view) { return true; }
};

// A line of no call marker while a call is online, with PassOptions::Files: a transfer line is taken.
void SeeTransferLine(PassCore& core, std::string_view line);

// A call was booked to `slot`: its files are handed on, as rows or kept, and counted; nothing without
// PassOptions::Files, a look inline.
void HandOnFilesOfCall(PassCore& core, std::uint8_t slot);
inline void HandOnFiles(PassCore& core, std::uint8_t slot) {
  if (core.Files != nullptr) [[unlikely]] {
    HandOnFilesOfCall(core, slot);
  }
}

// The loop of every pass: read a line, place it (the layout it is read by), filter it by the period, noting
// its date into `date_notes`, classify it, feed it, and hand a completed call to `on_call` with the number of
// the line that completed it; kTransfers: the lines of no marker while online go to SeeTransferLine. The
// reader and the date cache stay in registers: always inlined into a caller that holds the lines as a local.
template <bool kTransfers = false, class Lines, class DateNotes, class OnCall>
[[gnu::always_inline]] inline void FeedLines(PassCore& core, Lines& lines, const PeriodBounds& period,
                                             PeriodSeen& seen, DateNotes& date_notes, OnCall&& on_call) {
  DateCache dates = core.Cache;
  std::uint64_t line_number = core.LineNumber;
  std::string_view line;
  while (lines.Next(line, line_number)) {
    ++line_number;
    if (!lines.Place(line, line_number, dates)) {
      continue;  // no picture reads it: no line of QModem's, and it holds nothing
    }
    const std::string_view dated = FilterLogLine<Lines::kStandardLayout>(
        line, period, seen, dates, date_notes, lines.LayoutOf(), line_number, &core.Assembler.FilterRead);
    const Marker marker = MarkerOf(dated, lines.TextColumn());
    if (marker != Marker::None && lines.Counts(marker, dated)) {
      if (const AssembledCall* call = FeedLine(core.Assembler, marker, dated, line_number)) {
        on_call(*call, line_number);
      }
    } else if constexpr (kTransfers) {
      if (marker == Marker::None && core.Assembler.Online) {
        SeeTransferLine(core, dated);
      }
    }
  }
  core.Cache = dates;
  core.LineNumber = line_number;
}

// The first lines of the log as the reader reads them, from the bytes the file kept of its start.
void NoteFirstLines(std::string_view head, const std::string& name, LogSigns& signs);

}  // namespace foncal
