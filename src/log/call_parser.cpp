#include "log/call_parser.h"

#include "charging/charging.h"
#include "text/datetime.h"

namespace foncal {
namespace {

constexpr std::size_t kMarkerColumn = 21;
constexpr std::size_t kValueColumn = 39;
constexpr std::size_t kElapsedColumn = 36;

constexpr std::string_view kConnectedWith = "Connected With  :";
constexpr std::string_view kPhoneNumber = "++ Phone Number :";
constexpr std::string_view kCommSpeed = "++ Comm Speed   :";
constexpr std::string_view kOnline = "Online";
constexpr std::string_view kHostStarted = "********** HOST STARTED **********";
constexpr std::string_view kElapsedOnline = "Elapsed Online";

bool HasMarker(std::string_view from_marker_column, std::string_view marker) {
  return from_marker_column.substr(0, marker.size()) == marker;
}

// What the parser keeps of the last line read: its marker and, for "Elapsed Online", the time it gives.
// The line itself is not needed once it has been looked at.
struct LineMarks {
  Marker Mark = Marker::None;
  std::int32_t ElapsedSeconds = 0;
};

LineMarks MarksOf(std::string_view line) {
  LineMarks marks{MarkerOf(line), 0};
  if (marks.Mark == Marker::ElapsedOnline) {
    marks.ElapsedSeconds = TimeTextToSeconds(FromColumn(line, kElapsedColumn).substr(0, 8));
  }
  return marks;
}

}  // namespace

Marker MarkerOf(std::string_view line) {
  if (line.size() < kMarkerColumn - 1 + kOnline.size()) {
    return Marker::None;  // too short for the shortest marker
  }
  const std::string_view rest = line.substr(kMarkerColumn - 1);
  switch (rest.front()) {
    case 'C':
      return HasMarker(rest, kConnectedWith) ? Marker::ConnectedWith : Marker::None;
    case '+':
      return HasMarker(rest, kPhoneNumber) ? Marker::PhoneNumber
             : HasMarker(rest, kCommSpeed) ? Marker::CommSpeed
                                           : Marker::None;
    case 'O':
      return HasMarker(rest, kOnline) ? Marker::Online : Marker::None;
    case '*':
      return HasMarker(rest, kHostStarted) ? Marker::HostStarted : Marker::None;
    case 'E':
      return HasMarker(rest, kElapsedOnline) ? Marker::ElapsedOnline : Marker::None;
    default:
      return Marker::None;
  }
}

std::uint8_t SpeedIndexOf(std::string_view speed_text) {
  static constexpr std::array<std::string_view, kSpeedCount - 1> kSpeeds = {"300",  "1200",  "2400", "4800",
                                                                            "9600", "19200", "38400"};
  const std::size_t dash = speed_text.find('-');
  if (dash == std::string_view::npos) {
    return 0;
  }
  const std::string_view speed = speed_text.substr(0, dash);
  for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
    if (speed == kSpeeds[i]) {
      return static_cast<std::uint8_t>(i + 1);
    }
  }
  return 0;
}

void ParseLog(TextFile& log, PeriodFilter& period, SpeedTally& speeds, BbsState& bbs,
              const TariffState& tariffs) {
  speeds.SpeedIndex = 0;
  speeds.SpeedCounts.fill(0);
  ResetBbsTable(bbs, tariffs);
  LineMarks current;  // the marks of the empty text

  while (!AtEnd(log)) {
    BbsRecord& call = bbs.CurrentCall;
    call.Name.Assign({});
    call.Phone.Assign({});
    call.Seconds = 0;
    call.Cost = 0;
    call.UnitsPerCharge = 1;

    // The stretch before "Online": a new line is tested for the field markers at once, and for "Online" only
    // at the top of the next round. Each field line overwrites an earlier one of its kind.
    while (!AtEnd(log)) {
      if (current.Mark == Marker::Online) {
        break;
      }
      const std::string_view line = ReadLogLine(log, period);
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
    while (!AtEnd(log)) {
      if (current.Mark == Marker::ElapsedOnline) {
        break;
      }
      current = MarksOf(ReadLogLine(log, period));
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
