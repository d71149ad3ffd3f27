// The call parser: the one pass over the log that turns its lines into calls.
//
// In the terminal program's log a call is a stretch of lines, each with its marker from the text column
// (21 in the default layout; log_layout.h):
//
//   10:15:02  14-03-95  Connected With  : SAMPLE BBS
//   10:15:02  14-03-95  ++ Phone Number : 555-0100
//   10:15:40  14-03-95  ++ Comm Speed   : 2400-N81
//   10:15:41  14-03-95  Online
//   10:42:07  14-03-95  Elapsed Online 00:26:26
//
// Before "Online" the parser gathers the name, phone and speed (values from column 39, untrimmed); while
// online it watches for "********** HOST STARTED **********"; "Elapsed Online" ends the call with its time in
// columns 36 to 43, and the call is counted under its speed and booked. A call that the log cuts off before
// its "Elapsed Online" line is dropped; one whose stretch runs into the next call takes that call's time.
//
// QModem running as a host writes a session: HOST STARTED once, before the first caller, then for each
// caller "Online Timer Started" (an "Online" line) ... "Elapsed Online", and at the end
// "*********** HOST ENDED ***********". With --host-sessions every call whose online stretch starts within
// a session is a host-mode call.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "charging/bbs_table.h"
#include "charging/tariff_file.h"
#include "log/log_layout.h"
#include "log/log_signs.h"
#include "log/period_filter.h"
#include "log/speed_tally.h"
#include "platform/text_file.h"

namespace foncal {

// The markers the terminal program writes from column 21 of a log line.
enum class Marker : std::uint8_t {
  None,
  ConnectedWith,
  PhoneNumber,
  CommSpeed,
  Online,
  HostStarted,
  HostEnded,
  ElapsedOnline
};

// The markers exactly as the terminal program writes them, letter case and blanks included.
namespace marker_texts {

constexpr std::size_t kMarkerColumn = 21;
constexpr char kConnectedWith[] = "Connected With  :";
constexpr char kPhoneNumber[] = "++ Phone Number :";
constexpr char kCommSpeed[] = "++ Comm Speed   :";
constexpr char kOnline[] = "Online";
constexpr char kHostStarted[] = "********** HOST STARTED **********";
constexpr char kHostEnded[] = "*********** HOST ENDED ***********";
constexpr char kElapsedOnline[] = "Elapsed Online";

// The marker's length is known when this is compiled, so the comparison is a few word compares.
template <std::size_t N>
bool HasMarker(std::string_view from_marker_column, const char (&marker)[N]) {
  return from_marker_column.size() >= N - 1 && std::memcmp(from_marker_column.data(), marker, N - 1) == 0;
}

// The first eight characters of a marker as one little-endian word; "Online" fills six of them.
template <std::size_t N>
constexpr std::uint64_t MarkerWord(const char (&marker)[N]) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8 && i + 1 < N; ++i) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(marker[i])) << (8 * i);
  }
  return word;
}

constexpr std::uint64_t kSixCharacters = 0xFFFFFFFFFFFFu;

}  // namespace marker_texts

// The marker a line holds from the text column; a line too short for the whole marker, and the empty text,
// hold none. Whatever follows the marker does not matter.
//
// It runs for every line of the log, so the first eight characters from the text column are taken as one
// word and compared with the markers' first words; only a line that matches one is compared to its end.
inline Marker MarkerOf(std::string_view line, std::size_t text_column = marker_texts::kMarkerColumn) {
  using namespace marker_texts;
  if (line.size() < text_column - 1 + sizeof kOnline - 1) {
    return Marker::None;
  }
  const std::string_view rest = line.substr(text_column - 1);
  if (rest.size() < 8) {
    return HasMarker(rest, kOnline) ? Marker::Online : Marker::None;  // too short for any other marker
  }
  std::uint64_t word = 0;
  std::memcpy(&word, rest.data(), sizeof word);
  if ((word & kSixCharacters) == MarkerWord(kOnline)) {
    return Marker::Online;
  }
  switch (word) {
    case MarkerWord(kConnectedWith):
      return HasMarker(rest, kConnectedWith) ? Marker::ConnectedWith : Marker::None;
    case MarkerWord(kPhoneNumber):
      return HasMarker(rest, kPhoneNumber) ? Marker::PhoneNumber : Marker::None;
    case MarkerWord(kCommSpeed):
      return HasMarker(rest, kCommSpeed) ? Marker::CommSpeed : Marker::None;
    case MarkerWord(kElapsedOnline):
      return HasMarker(rest, kElapsedOnline) ? Marker::ElapsedOnline : Marker::None;
    case MarkerWord(kHostStarted):  // the two host markers begin with the same eight stars
      return HasMarker(rest, kHostStarted) ? Marker::HostStarted
             : HasMarker(rest, kHostEnded) ? Marker::HostEnded
                                           : Marker::None;
    default:
      return Marker::None;
  }
}

// The index of a speed text such as "2400-N81": the part before the first "-", exactly one of the seven
// speeds; 0 for anything else.
std::uint8_t SpeedIndexOf(std::string_view speed_text);

// How the pass reads the log: where its lines keep the date and the text, whether host sessions count,
// and where the list of calls goes (none when null).
struct PassOptions {
  PeriodBounds Period;  // /F and /U
  LogLayout Layout;
  bool HostSessions = false;
  Output* CallRows = nullptr;
};

// What the pass leaves: the dates it met, the calls per speed, the booked table, and what it noticed that
// the report does not show.
struct PassResult {
  PeriodSeen Period;
  SpeedTally Speeds;
  BbsState Bbs;
  LogSigns Signs;
  std::vector<FileFacts> Files;  // what the reading of each file showed, in the order read
};

// The whole pass. With a list of calls, every booked call is also written there as its row.
PassResult ParseLog(TextFile& log, const TariffState& tariffs, const PassOptions& options = {});

// The pass over several files read as one log, in turn (--join): a call may start in one and end in the
// next, the line numbers run on, and each file's Ctrl-Z ends that file only. Each is opened when its turn
// comes; one that cannot be opened ends the run.
PassResult ParseLogs(const std::vector<LogName>& logs, const TariffState& tariffs,
                     const PassOptions& options = {});

}  // namespace foncal
