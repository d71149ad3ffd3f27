#include "log/call_parser.h"

#include "charging/charging.h"
#include "log/call_list.h"
#include "log/log_reader.h"
#include "text/datetime.h"

namespace foncal {
namespace {

constexpr std::size_t kValueColumn = 39;
constexpr std::size_t kElapsedColumn = 36;

// The time online of an "Elapsed Online" line, from columns 36 to 43.
std::int32_t ElapsedSeconds(std::string_view line) {
  return TimeTextToSeconds(FromColumn(line, kElapsedColumn).substr(0, 8));
}

// Up to the first six characters of a text as one little-endian word, the rest zero.
constexpr std::uint64_t SixCharacters(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 6 && i < text.size(); ++i) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  return word;
}

// The seven speeds with the "-" after them, in the order of their indexes, as words: the characters and
// the bits they fill.
struct SpeedWord {
  std::uint64_t Word;
  std::uint64_t Kept;
};

constexpr std::array<SpeedWord, 7> MakeSpeedWords() {
  constexpr std::string_view kSpeedTexts[] = {"300-", "1200-", "2400-", "4800-", "9600-", "19200-", "38400-"};
  std::array<SpeedWord, 7> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = {SixCharacters(kSpeedTexts[i]), (std::uint64_t{1} << (8 * kSpeedTexts[i].size())) - 1};
  }
  return words;
}

constexpr std::array<SpeedWord, 7> kSpeedWords = MakeSpeedWords();

}  // namespace

std::uint8_t SpeedIndexOf(std::string_view speed_text) {
  // Each speed text holds "-" only at its end, so at most one of them can begin the text, and the one that
  // does ends exactly at the first "-". The seven are compared as words, with no branch on the text.
  const std::uint64_t word = SixCharacters(speed_text);
  unsigned index = 0;
  for (unsigned i = 0; i < kSpeedWords.size(); ++i) {
    index += (i + 1) * static_cast<unsigned>((word & kSpeedWords[i].Kept) == kSpeedWords[i].Word);
  }
  return static_cast<std::uint8_t>(index);
}

void ParseLog(TextFile& log, PeriodFilter& period, SpeedTally& speeds, BbsState& bbs,
              const TariffState& tariffs, Output* call_rows) {
  speeds.SpeedIndex = 0;
  speeds.SpeedCounts.fill(0);
  ResetBbsTable(bbs, tariffs);
  BbsRecord& call = bbs.CurrentCall;
  // What only the list of calls needs is gathered only for it.
  const bool listing = call_rows != nullptr;
  CallFacts facts;
  const auto start_call = [&] {
    call.Name.Assign({});
    call.Phone.Assign({});
    call.Seconds = 0;
    call.Cost = 0;
    call.UnitsPerCharge = 1;
    facts.OnlineDated = false;
    facts.SpeedText.Length = 0;
  };
  const auto complete_call = [&](std::int32_t seconds) {
    speeds.SpeedCounts[speeds.SpeedIndex] += 1;
    speeds.SpeedIndex = 0;
    call.Seconds = seconds;
    const CallBooking booking = ChargeCall(bbs, tariffs, speeds.HostMode);
    if (listing) {
      WriteCallRow(*call_rows, facts, call, bbs.BbsTable[booking.Slot], booking);
    }
  };

  // One pass, one line at a time, in one of two stretches. Before "Online" the field lines are gathered,
  // each overwriting an earlier one of its kind, and "Online" starts the online stretch. There only the
  // host-started marker and "Elapsed Online", which completes the call, count.
  bool online = false;
  // The last line of the stretch before "Online" read so far, when it was an "Elapsed Online" line: should
  // the log end with it, it completes a call with what was gathered.
  bool ended_before_online = false;
  std::int32_t seconds_before_online = 0;

  // The reader and the date cache are locals of the pass, so that they live in registers.
  LineReader lines = ReadLines(log);
  DateCache dates;
  start_call();
  while (!AtEnd(lines)) {
    const std::string_view line = ReadLogLine(lines, period, dates);
    const Marker marker = MarkerOf(line);
    if (online) {
      if (marker == Marker::ElapsedOnline) {
        complete_call(ElapsedSeconds(line));
        start_call();
        online = false;
      } else if (marker == Marker::HostStarted) {
        speeds.HostMode = true;
      }
      continue;
    }
    ended_before_online = false;
    switch (marker) {
      case Marker::ConnectedWith:
        call.Name.Assign(FromColumn(line, kValueColumn));
        break;
      case Marker::PhoneNumber:
        call.Phone.Assign(FromColumn(line, kValueColumn));
        break;
      case Marker::CommSpeed: {
        const std::string_view speed = FromColumn(line, kValueColumn);
        speeds.SpeedIndex = SpeedIndexOf(speed);
        if (listing) {
          facts.SpeedText.Assign(speed.substr(0, speed.find('-')));
        }
        break;
      }
      case Marker::Online:
        online = true;
        speeds.HostMode = false;
        if (listing) {
          facts.OnlineDated = IsDated(line);
          facts.OnlineDate = facts.OnlineDated ? DateTextToPacked(line.substr(10, 8)) : PackedDate{0};
          facts.OnlineTime.Assign(Cut(line, 8));
        }
        break;
      case Marker::ElapsedOnline:
        ended_before_online = true;
        seconds_before_online = ElapsedSeconds(line);
        break;
      default:
        break;
    }
  }
  // A call the log cuts off before its "Elapsed Online" line is dropped, its speed included.
  if (ended_before_online) {
    speeds.HostMode = false;
    complete_call(seconds_before_online);
  }
}

}  // namespace foncal
