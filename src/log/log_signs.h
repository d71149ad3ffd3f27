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
#include "log/date_signs.h"
#include "log/log_layout.h"
#include "log/log_pictures.h"
#include "log/period_filter.h"
#include "platform/file_facts.h"
#include "platform/output.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kSampleLines = 32;
constexpr std::size_t kToldCutCalls = 3;

// A call whose online stretch took in the next call: no "Elapsed Online" line ended it.
struct CutCall {
  std::uint64_t OnlineLine = 0;  // its "Online" line
  std::uint64_t NextLine = 0;    // the "Connected With  :" or "Online" line met while it was online
  FixedText<kNameCapacity> Name;
};

// A host session that ended without its HOST ENDED line: QModem exits without one when a caller shuts the
// board down remotely, or when it crashes; its dialling directory's next CONNECT ("Connected With  :") or
// the end of the log ends the session.
struct UnendedSession {
  std::uint64_t StartedLine = 0;  // its HOST STARTED line
  std::uint64_t EndedLine = 0;    // the "Connected With  :" line that ended it; 0 for the end of the log
};

// With --auto, where the pictures the log is read by change, as when QModem's setup changed while the log
// grew.
struct PictureChange {
  std::uint64_t Line = 0;  // the first line read by the new pictures
  FixedText<24> Before;    // the time and the date picture, as "hh:mm:ss dd-mm-yy"
  FixedText<24> After;
  // Only the order of the day and the month changed: the lines from this one to the one before Line have no
  // date with a day above 12 to tell which order they were written in, and are read in the old one.
  std::uint64_t UntoldFrom = 0;
};

struct PictureSigns {
  bool Found = false;  // a line read as QModem writes one
  std::array<PictureChange, kToldCutCalls> Changes{};
  std::uint64_t ChangeCount = 0;
  // The first stretch whose dates did not tell whether the day or the month comes first: its first line,
  // the last line looked at, and the picture it was read by, month first.
  std::uint64_t UntoldFirstLine = 0;
  std::uint64_t UntoldLastLine = 0;
  FixedText<kMaxPictureWidth> UntoldPicture;
};

struct LogSigns {
  std::uint64_t Lines = 0;
  std::array<LineText, kSampleLines> FirstLines{};  // the first lines as read, dated or not
  DateSigns FromDates;  // what the dates read tell besides the period (date_signs.h)
  std::array<CutCall, kToldCutCalls> CutCalls{};
  std::uint64_t CutCallCount = 0;
  std::uint64_t HostStartedLine = 0;  // the first HOST STARTED outside a call, 0 for none
  std::array<UnendedSession, kToldCutCalls> UnendedSessions{};  // with --host-sessions
  std::uint64_t UnendedSessionCount = 0;
  // Calls that a bound of the period may have cut: an "Elapsed Online" line that is the first line of a call
  // the pass saw (its "Online" line lay before the first day), and a call still online when the log ended
  // (its end after the last day), with its "Online" line and name.
  bool QModem45Lines = false;  // lines only QModem 4.5 writes: "Online Timer Started", speeds as 2400-8-N-1
  std::uint64_t ElapsedFirstLine = 0;
  std::uint64_t OnlineAtEndLine = 0;
  FixedText<kNameCapacity> OnlineAtEndName;
  PictureSigns Pictures;  // with --auto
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
};

// One line on standard error for each thing the report would otherwise hide.
void TellLogSigns(Output& errors, const LogSigns& signs, const PeriodSeen& period,
                  const LogDiagnosis& diagnosis);

}  // namespace foncal
