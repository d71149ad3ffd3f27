// The pass over the log, whole: one file, or several read as one log (--join), in turn on this thread, or
// a large file in pieces on a pool of threads (piece_pass.h). Each gives the same result (pass.h).
#pragma once

#include <vector>

#include "charging/tariff_file.h"
#include "log/pass.h"
#include "platform/output.h"
#include "platform/text_file.h"

namespace foncal {

// The whole pass. With a list of calls (call_rows), every booked call is also written there as its row.
PassResult ParseLog(TextFile& log, const TariffState& tariffs, const PassOptions& options = {},
                    Output* call_rows = nullptr);

// The pass over several files read as one log, in turn (--join): a call may start in one and end in the
// next, the line numbers run on, and each file's Ctrl-Z ends that file only. Each is opened when its turn
// comes; one that cannot be opened ends the run.
PassResult ParseLogs(const std::vector<LogName>& logs, const TariffState& tariffs,
                     const PassOptions& options = {}, Output* call_rows = nullptr);

}  // namespace foncal
