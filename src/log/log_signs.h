// What the pass over the log noticed that the report does not show, so that the person at the keyboard
// learns when the report would mislead: a log written with other pictures, dates read in the wrong order,
// calls cut off without their "Elapsed Online" line, host sessions, a Ctrl-Z in the middle of the file.
//
// The pass notes the calls on the lines that carry a marker and the dates on each new date text it reads
// (date_signs.h); it keeps the first lines of the log as they were read, which are looked at when the
// report is about to be empty, and what the reading of each file showed (file_facts.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "charging/bbs_table.h"
#include "charging/rate_plans.h"
#include "log/call_assembler.h"
#include "log/date_signs.h"
#include "log/log_layout.h"
#include "log/log_pictures.h"
#include "log/period_filter.h"
#include "platform/file_facts.h"
#include "platform/output.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kSampleLines = 32;
// With --auto, where the pictures the log is read by change, as when QModem's setup changed while the log
// grew.
struct PictureChange {
  std::uint64_t Line = 0;  // the first line read by the new pictures
  FixedText<24> Before;    // the time and the date picture, as "hh:mm:ss dd-mm-yy"
  FixedText<24> After;
  // Only the order of the day and the month changed: the lines from this one to the one before Line have no
  // date with a day above 12 to tell which order they were written in, and are read in the old one.
  std::uint64_t UntoldFrom = 0;

  friend bool operator==(const PictureChange&, const PictureChange&) = default;
};

struct PictureSigns {
  bool Found = false;  // a line read as QModem writes one
  CappedList<PictureChange, kToldCutCalls> Changes;
  // The first stretch whose dates did not tell whether the day or the month comes first: its first line,
  // the last line looked at, and the picture it was read by, month first.
  std::uint64_t UntoldFirstLine = 0;
  std::uint64_t UntoldLastLine = 0;
  FixedText<kMaxPictureWidth> UntoldPicture;
  bool MonthFirst = false;  // a stretch was read with the month as the date's first field

  friend bool operator==(const PictureSigns&, const PictureSigns&) = default;
};

struct LogSigns {
  std::uint64_t Lines = 0;
  std::array<LineText, kSampleLines> FirstLines{};  // the first lines as read, dated or not
  DateSigns FromDates;    // what the dates read tell besides the period (date_signs.h)
  CallNotes Calls;        // what the call assembler noted
  PictureSigns Pictures;  // with --auto

  friend bool operator==(const LogSigns&, const LogSigns&) = default;
};

struct LogDiagnosis {
  const LogLayout* Layout = nullptr;
  PeriodBounds Period;        // /F and /U
  bool HostSessions = false;  // --host-sessions or --auto was given
  PictureChoice Found;        // the pictures read off the log's own lines
  bool ReportEmpty = false;   // no call was booked
  bool ReadingTold = false;   // the reading itself tells why the log reads so (line feeds alone, no log)
  const std::vector<FileFacts>* Files = nullptr;  // the files read, when the log is several (--join)
  const TariffState* Tariffs = nullptr;           // the tariffs the calls were charged by
  bool DefaultTariffChosen = false;               // /C was given
  const BbsState* Bbs = nullptr;                  // the table the pass booked
  const RateTally* Rated = nullptr;               // with rate plans, what they charged and what they did not
};

// One line on standard error for each thing the report would otherwise hide.
void TellLogSigns(Output& errors, const LogSigns& signs, const PeriodSeen& period,
                  const LogDiagnosis& diagnosis);

}  // namespace foncal
