// The pass over the log: every line read (platform/text_file.h), filtered by the period (log_reader.h),
// classified by its marker (log_markers.h) and fed to the call assembler (call_assembler.h), which hands on
// each completed call to the call sink (call_sink.h), where it is counted, booked and listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "charging/bbs_table.h"
#include "charging/tariff_file.h"
#include "log/log_layout.h"
#include "log/log_markers.h"
#include "log/log_pictures.h"
#include "log/log_signs.h"
#include "log/month_tally.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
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
};

// What the pass leaves: the dates it met, the calls per speed, the booked table, and what it noticed that
// the report does not show.
struct PassResult {
  PeriodSeen Period;
  SpeedTally Speeds;
  BbsState Bbs;
  LogSigns Signs;
  std::vector<FileFacts> Files;  // what the reading of each file showed, in the order read
  MonthTally Months;             // with PassOptions::Monthly
};

// The first lines of the log as the reader reads them, from the bytes the file kept of its start.
void NoteFirstLines(std::string_view head, const std::string& name, LogSigns& noted);

// The whole pass. With a list of calls (call_rows), every booked call is also written there as its row.
PassResult ParseLog(TextFile& log, const TariffState& tariffs, const PassOptions& options = {},
                    Output* call_rows = nullptr);

// The pass over several files read as one log, in turn (--join): a call may start in one and end in the
// next, the line numbers run on, and each file's Ctrl-Z ends that file only. Each is opened when its turn
// comes; one that cannot be opened ends the run.
PassResult ParseLogs(const std::vector<LogName>& logs, const TariffState& tariffs,
                     const PassOptions& options = {}, Output* call_rows = nullptr);

}  // namespace foncal
