#include "log/call_parser.h"

#include "charging/charging.h"
#include "log/log_reader.h"
#include "text/datetime.h"

namespace foncal {
namespace {

constexpr std::size_t kValueColumn = 39;
constexpr std::size_t kElapsedColumn = 36;

// What the parser keeps of the last line read: its marker and, for "Elapsed Online", the time it gives.
// The line itself is not needed once it has been looked at.
struct LineMarks {
  Marker Mark = Marker::None;
  std::int32_t ElapsedSeconds = 0;
};

// Kept inline: it runs for every line of the log.
[[gnu::always_inline]] inline LineMarks MarksOf(std::string_view line) {
  LineMarks marks{MarkerOf(line), 0};
  if (marks.Mark == Marker::ElapsedOnline) {
    marks.ElapsedSeconds = TimeTextToSeconds(FromColumn(line, kElapsedColumn).substr(0, 8));
  }
  return marks;
}

}  // namespace

std::uint8_t SpeedIndexOf(std::string_view speed_text) {
  // The speeds are at most five digits long, so only the first six characters can hold the "-" that counts.
  std::size_t dash = 0;
  while (dash < speed_text.size() && dash < 6 && speed_text[dash] != '-') {
    ++dash;
  }
  if (dash == speed_text.size() || speed_text[dash] != '-') {
    return 0;
  }
  const std::string_view speed = speed_text.substr(0, dash);
  switch (speed.size()) {
    case 3:
      return speed == "300" ? 1 : 0;
    case 4:
      return speed == "1200" ? 2 : speed == "2400" ? 3 : speed == "4800" ? 4 : speed == "9600" ? 5 : 0;
    case 5:
      return speed == "19200" ? 6 : speed == "38400" ? 7 : 0;
    default:
      return 0;
  }
}

void ParseLog(TextFile& log, PeriodFilter& period, SpeedTally& speeds, BbsState& bbs,
              const TariffState& tariffs) {
  speeds.SpeedIndex = 0;
  speeds.SpeedCounts.fill(0);
  ResetBbsTable(bbs, tariffs);
  LineMarks current;  // the marks of the empty text
  // The reader and the date cache are locals of the pass, so that they live in registers.
  LineReader lines = ReadLines(log);
  DateCache dates;
  while (!AtEnd(lines)) {
    BbsRecord& call = bbs.CurrentCall;
    call.Name.Assign({});
    call.Phone.Assign({});
    call.Seconds = 0;
    call.Cost = 0;
    call.UnitsPerCharge = 1;

    // The stretch before "Online": a new line is tested for the field markers at once, and for "Online" only
    // at the top of the next round. Each field line overwrites an earlier one of its kind.
    while (!AtEnd(lines)) {
      if (current.Mark == Marker::Online) {
        break;
      }
      const std::string_view line = ReadLogLine(lines, period, dates);
      current = MarksOf(line);
      switch (current.Mark) {
        case Marker::ConnectedWith:
          call.Name.Assign(FromColumn(line, kValueColumn));
          break;
        case Marker::PhoneNumber:
          call.Phone.Assign(FromColumn(line, kValueColumn));
          break;
        case Marker::CommSpeed:
          speeds.SpeedIndex = SpeedIndexOf(FromColumn(line, kValueColumn));
          break;
        default:
          break;
      }
    }

    // The online stretch: only the host-started marker and the end of the call count here.
    speeds.HostMode = false;
    while (!AtEnd(lines)) {
      if (current.Mark == Marker::ElapsedOnline) {
        break;
      }
      current = MarksOf(ReadLogLine(lines, period, dates));
      if (current.Mark == Marker::HostStarted) {
        speeds.HostMode = true;
      }
    }

    if (current.Mark != Marker::ElapsedOnline) {
      continue;  // the log ended before the call did
    }
    speeds.SpeedCounts[speeds.SpeedIndex] += 1;
    speeds.SpeedIndex = 0;
    call.Seconds = current.ElapsedSeconds;
    ChargeCall(bbs, tariffs, speeds.HostMode);
  }
}

}  // namespace foncal
