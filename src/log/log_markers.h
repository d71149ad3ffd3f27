// The markers of a log line: the texts the terminal program writes from the text column (21 in the default
// layout) to tell what a line is, and the one look at a line that tells which one it holds.
//
//   10:15:02  14-03-95  Connected With  : SAMPLE BBS     the BBS dialled
//   10:15:02  14-03-95  ++ Phone Number : 555-0100       its number
//   10:15:40  14-03-95  ++ Comm Speed   : 2400-N81       the speed of the connection
//   10:15:41  14-03-95  Online                           carrier: the call goes online
//   10:42:07  14-03-95  Elapsed Online 00:26:26          the call ends, with its time online
//
// and, of QModem running as a host, "********** HOST STARTED **********" and "*********** HOST ENDED
// ***********". The texts are below both the call parser, which classifies every line by them, and the notes
// on standard error, which look for them anywhere in a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "log/log_layout.h"
#include "text/strings.h"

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

constexpr std::size_t kMarkerColumn = standard_layout::kTextColumn;  // of the default layout
constexpr char kConnectedWith[] = "Connected With  :";
constexpr char kPhoneNumber[] = "++ Phone Number :";
constexpr char kCommSpeed[] = "++ Comm Speed   :";
constexpr char kOnline[] = "Online";
constexpr char kHostStarted[] = "********** HOST STARTED **********";
constexpr char kHostEnded[] = "*********** HOST ENDED ***********";
constexpr char kElapsedOnline[] = "Elapsed Online";

// The marker's length is known when this is compiled, so the comparison is a few word compares; inlined
// always, for the line loop is compiled several times over and the compiler would otherwise keep it apart.
template <std::size_t N>
[[gnu::always_inline]] inline bool HasMarker(std::string_view from_marker_column, const char (&marker)[N]) {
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
[[gnu::always_inline]] inline Marker MarkerOf(std::string_view line,
                                              std::size_t text_column = marker_texts::kMarkerColumn) {
  using namespace marker_texts;
  if (line.size() < text_column - 1 + sizeof kOnline - 1) {
    return Marker::None;
  }
  const std::string_view rest = FromColumn(line, text_column);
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

}  // namespace foncal
