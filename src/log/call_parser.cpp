#include "log/call_parser.h"

#include "charging/charging.h"
#include "log/call_list.h"
#include "log/log_reader.h"
#include "text/datetime.h"

namespace foncal {
namespace {

// The value of a field line stands 18 columns after the text column (39 in the default layout), the time
// online of an "Elapsed Online" line 15 to 22 columns after it (36 to 43).
constexpr std::size_t kValueOffset = 18;
constexpr std::size_t kElapsedOffset = 15;

[[gnu::always_inline]] inline std::int32_t ElapsedSeconds(std::string_view line, std::size_t text_column) {
  return TimeTextToSeconds(FromColumn(line, text_column + kElapsedOffset).substr(0, 8));
}

void NoteCutCall(LogSigns& signs, std::uint64_t online_line, std::uint64_t next_line, std::string_view name) {
  if (signs.CutCallCount < signs.CutCalls.size()) {
    CutCall& cut = signs.CutCalls[signs.CutCallCount];
    cut.OnlineLine = online_line;
    cut.NextLine = next_line;
    cut.Name.Assign(name);
  }
  ++signs.CutCallCount;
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

namespace {

// The work values of the pass: the call being parsed and what the pass knows of where it stands. The pass
// keeps them in memory and leaves the registers to the reading of the lines, which runs for every line.
struct PassWork {
  BbsRecord CurrentCall;         // the name, phone and time online of the call being parsed
  CallFacts Facts;               // what only the list of calls needs of it
  std::uint8_t SpeedIndex = 0;   // its speed
  bool HostMode = false;         // the terminal program ran as a host during it
  std::uint64_t OnlineLine = 0;  // its "Online" line
  bool CutOff = false;           // its online stretch has run into another call
  bool InHostSession = false;    // with --host-sessions: after HOST STARTED, before HOST ENDED
  // Where the pass stands between two files of one log (--join): the pass over a file takes them into
  // locals at its start and leaves them here at its end.
  bool Online = false;
  std::uint64_t ElapsedBeforeOnlineLine = 0;
  std::int32_t SecondsBeforeOnline = 0;
  std::uint64_t LineNumber = 0;
  bool Started = false;  // the first call has been started
};

// A call is complete: its speed counted, its time online put in, and booked (and listed).
[[gnu::always_inline]] inline void CompleteCall(const TariffState& tariffs, const PassOptions& options,
                                                PassWork& work, PassResult& result, std::int32_t seconds) {
  result.Speeds.SpeedCounts[work.SpeedIndex] += 1;
  work.SpeedIndex = 0;
  work.CurrentCall.Seconds = seconds;
  const CallBooking booking = ChargeCall(result.Bbs, tariffs, work.CurrentCall, work.HostMode);
  if (options.CallRows != nullptr) {
    WriteCallRow(*options.CallRows, work.Facts, work.CurrentCall, result.Bbs.BbsTable[booking.Slot], booking);
  }
}

// The pass itself; kStandardLayout: the layout is the default one, and its columns are known when this is
// compiled. Kept out of line, so that the work values stay in the caller's memory rather than being spread
// over registers that the reading of the lines needs (about 8% of the pass when they were).
template <bool kStandardLayout>
[[gnu::noinline]] void ParseLines(TextFile& log, const TariffState& tariffs, const PassOptions& options,
                                  PassWork& work, PassResult& result) {
  const LogLayout& layout = options.Layout;
  LogSigns& noted = result.Signs;
  std::uint8_t& speed_index = work.SpeedIndex;
  bool& host_mode = work.HostMode;
  const std::size_t text_column = kStandardLayout ? marker_texts::kMarkerColumn : layout.TextColumn;
  const std::size_t value_column = text_column + kValueOffset;

  BbsRecord& call = work.CurrentCall;
  // What only the list of calls needs is gathered only for it.
  const bool listing = options.CallRows != nullptr;
  CallFacts& facts = work.Facts;
  const auto start_call = [&] {
    call.Name.Assign({});
    call.Phone.Assign({});
    call.Seconds = 0;
    facts.OnlineDated = false;
    facts.SpeedText.Length = 0;
  };
  const auto complete_call = [&](std::int32_t seconds) {
    CompleteCall(tariffs, options, work, result, seconds);
  };

  // One pass, one line at a time, in one of two stretches. Before "Online" the field lines are gathered,
  // each overwriting an earlier one of its kind, and "Online" starts the online stretch. There only the
  // host markers and "Elapsed Online", which completes the call, count.
  bool online = work.Online;
  // The last "Elapsed Online" line of the stretch before "Online": should the log end with it, it completes
  // a call with what was gathered. Its line number tells whether it was the last line.
  std::uint64_t elapsed_before_online_line = work.ElapsedBeforeOnlineLine;
  std::int32_t seconds_before_online = work.SecondsBeforeOnline;
  std::uint64_t line_number = work.LineNumber;

  // The reader and the date cache are locals of the pass, so that they live in registers.
  LineReader lines = ReadLines(log);
  DateCache dates = DateCacheFor(layout);
  if (!work.Started) {
    start_call();
    work.Started = true;
  }
  while (!AtEnd(lines)) {
    ++line_number;
    const std::string_view line = FilterLogLine<kStandardLayout>(ReadLine(lines), options.Period,
                                                                 result.Period, dates, noted.Dates, layout);
    const Marker marker = MarkerOf(line, text_column);
    if (online) {
      switch (marker) {
        case Marker::ElapsedOnline:
          complete_call(ElapsedSeconds(line, text_column));
          start_call();
          online = false;
          break;
        case Marker::HostStarted:
          host_mode = true;
          work.InHostSession = options.HostSessions;
          break;
        case Marker::HostEnded:
          work.InHostSession = false;
          break;
        case Marker::ConnectedWith:
        case Marker::Online:
          if (!work.CutOff) {
            work.CutOff = true;
            NoteCutCall(noted, work.OnlineLine, line_number, call.Name.View());
          }
          break;
        default:
          break;
      }
      continue;
    }
    switch (marker) {
      case Marker::ConnectedWith:
        call.Name.Assign(FromColumn(line, value_column));
        break;
      case Marker::PhoneNumber:
        call.Phone.Assign(FromColumn(line, value_column));
        break;
      case Marker::CommSpeed: {
        const std::string_view speed = FromColumn(line, value_column);
        speed_index = SpeedIndexOf(speed);
        if (listing) {
          facts.SpeedText.Assign(speed.substr(0, speed.find('-')));
        }
        break;
      }
      case Marker::Online:
        online = true;
        host_mode = work.InHostSession;
        work.OnlineLine = line_number;
        work.CutOff = false;
        if (listing) {
          const auto date = ReadLineDate(line, layout);  // a line handed on is dated
          facts.OnlineDated = date.has_value();
          facts.OnlineDate = date.value_or(0);
          facts.OnlineTime.Assign(Cut(line, layout.TimeWidth));
        }
        break;
      case Marker::ElapsedOnline:
        elapsed_before_online_line = line_number;
        seconds_before_online = ElapsedSeconds(line, text_column);
        break;
      case Marker::HostStarted:
        work.InHostSession = options.HostSessions;
        if (noted.HostStartedLine == 0) {
          noted.HostStartedLine = line_number;
        }
        break;
      case Marker::HostEnded:
        work.InHostSession = false;
        break;
      default:
        break;
    }
  }
  work.Online = online;
  work.ElapsedBeforeOnlineLine = elapsed_before_online_line;
  work.SecondsBeforeOnline = seconds_before_online;
  work.LineNumber = line_number;
}

// The first lines of the log as the reader reads them, from the bytes the file kept of its start.
void NoteFirstLines(const TextFile& log, LogSigns& noted) {
  TextFile head;
  head.BlockSize = log.Head.size();
  OpenTextMemory(head, {log.Head.data(), log.HeadSize}, log.Name);
  LineReader lines = ReadLines(head);
  for (FixedText<255>& line : noted.FirstLines) {
    if (AtEnd(lines)) {
      break;
    }
    line.Assign(ReadLine(lines));
  }
}

template <bool kStandardLayout>
void ParseFile(TextFile& log, const TariffState& tariffs, const PassOptions& options, PassWork& work,
               PassResult& result) {
  FileFacts facts;
  facts.FirstLine = work.LineNumber + 1;
  ParseLines<kStandardLayout>(log, tariffs, options, work, result);
  if (result.Files.empty()) {
    NoteFirstLines(log, result.Signs);
  }
  const std::uint64_t first_line = facts.FirstLine;
  facts = FactsOf(log);
  facts.FirstLine = first_line;
  facts.Lines = work.LineNumber - (facts.FirstLine - 1);
  result.Files.push_back(std::move(facts));
}

// The end of the log: one that ends with an "Elapsed Online" line of the stretch before "Online" completes
// a call with what was gathered, never in host mode; a call the log cuts off while it is online is dropped,
// its speed included.
void FinishPass(const TariffState& tariffs, const PassOptions& options, PassWork& work, PassResult& result) {
  if (work.ElapsedBeforeOnlineLine != 0 && work.ElapsedBeforeOnlineLine == work.LineNumber) {
    work.HostMode = false;
    CompleteCall(tariffs, options, work, result, work.SecondsBeforeOnline);
  }
  result.Signs.Lines = work.LineNumber;
}

}  // namespace

PassResult ParseLog(TextFile& log, const TariffState& tariffs, const PassOptions& options) {
  PassResult result;
  PassWork work;
  ResetBbsTable(result.Bbs, tariffs);
  if (IsStandardLayout(options.Layout)) {
    ParseFile<true>(log, tariffs, options, work, result);
  } else {
    ParseFile<false>(log, tariffs, options, work, result);
  }
  FinishPass(tariffs, options, work, result);
  return result;
}

PassResult ParseLogs(const std::vector<LogName>& logs, const TariffState& tariffs,
                     const PassOptions& options) {
  PassResult result;
  PassWork work;
  ResetBbsTable(result.Bbs, tariffs);
  const bool standard = IsStandardLayout(options.Layout);
  for (const LogName& name : logs) {
    // One file open at a time, closed (and its reader thread joined) before the next opens.
    TextFile log;
    OpenLogFile(log, name);
    if (standard) {
      ParseFile<true>(log, tariffs, options, work, result);
    } else {
      ParseFile<false>(log, tariffs, options, work, result);
    }
  }
  FinishPass(tariffs, options, work, result);
  return result;
}

}  // namespace foncal
