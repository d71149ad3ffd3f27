// The call assembler: the state machine that turns the marker lines of the log into calls.
//
// A call is a stretch of lines, each known by its marker (log_markers.h). The assembler is in one of two
// stretches. Before "Online" it gathers the name, the phone and the speed from their field lines (values
// from the text column + 18, untrimmed), each overwriting an earlier one of its kind; "Online" starts the
// online stretch. There only "Elapsed Online", which completes the call with its time online (text column +
// 15 to + 22), counts, besides the host markers: HOST STARTED while online makes the call a host-mode call.
// A call that the log cuts off before its "Elapsed Online" line is dropped, its speed with it; one whose
// online stretch runs into the next call ("Connected With  :" or "Online" while online) takes that call's
// time, and the notes tell it.
//
// QModem running as a host writes a session: HOST STARTED once, before the first caller, then for each
// caller "Online Timer Started" (an "Online" line) ... "Elapsed Online", and at the end HOST ENDED. With
// --host-sessions every call whose online stretch starts within a session is a host-mode call.
//
// The assembler knows nothing of reading or of booking: it is fed classified lines, in log order, and hands
// on each call it completes as one value.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "charging/bbs_table.h"
#include "log/log_layout.h"
#include "log/log_markers.h"
#include "log/speed_tally.h"
#include "text/capped_list.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kToldCutCalls = 3;

// A call whose online stretch took in the next call: no "Elapsed Online" line ended it.
struct CutCall {
  std::uint64_t OnlineLine = 0;  // its "Online" line
  std::uint64_t NextLine = 0;    // the "Connected With  :" or "Online" line met while it was online
  FixedText<kNameCapacity> Name;
  bool NextNotWhole = false;  // that line only begins as QModem's marker does (a script's STAMP text)

  friend bool operator==(const CutCall&, const CutCall&) = default;
};

// An "Elapsed Online" line with no "Online" line since the last call (the log switched off and on while
// online, or a log whose head was cut within a call): its line, its time online, and whether it was booked.
struct LoneElapsed {
  std::uint64_t Line = 0;
  std::int32_t Seconds = 0;
  bool Booked = false;

  friend bool operator==(const LoneElapsed&, const LoneElapsed&) = default;
};

// A call whose lines' dates and times tell another length than its "Elapsed Online" text: QModem's time
// online is a difference of times of day, so a call of more than a day is short of its whole days, and a
// clock moved while online (summer time) puts an hour more or less in it, or its end before its start.
struct SpanNote {
  std::uint64_t OnlineLine = 0;
  std::uint64_t ElapsedLine = 0;
  std::int32_t Seconds = 0;  // its "Elapsed Online" text
  std::int64_t Span = 0;     // from its "Online" line's date and time to its "Elapsed Online" line's
  bool Charged = false;      // --auto charged the span
  FixedText<kNameCapacity> Name;

  friend bool operator==(const SpanNote&, const SpanNote&) = default;
};

// A host session that ended without its HOST ENDED line: QModem exits without one when a caller shuts the
// board down remotely, or when it crashes; its dialling directory's next CONNECT ("Connected With  :") or
// the end of the log ends the session.
struct UnendedSession {
  std::uint64_t StartedLine = 0;  // its HOST STARTED line
  std::uint64_t EndedLine = 0;    // the "Connected With  :" line that ended it; 0 for the end of the log

  friend bool operator==(const UnendedSession&, const UnendedSession&) = default;
};

// What the assembler notes as it goes, for the notes on standard error: every field is written here and
// nowhere else, so that a part of the log assembled apart (a piece on a thread of its own) is merged by
// MergeNotes whole.
struct CallNotes {
  CappedList<CutCall, kToldCutCalls> CutCalls;
  CappedList<UnendedSession, kToldCutCalls> UnendedSessions;  // with --host-sessions
  CappedList<LoneElapsed, kToldCutCalls> ElapsedAlone;        // told once dropped, or booked
  CappedList<SpanNote, kToldCutCalls> WrappedCalls;           // longer than their text by whole days
  CappedList<SpanNote, kToldCutCalls> ClockMoved;             // an hour off, or ended before they began
  // With the facts of the calls gathered: "Online" lines whose date is no day of the calendar, which the
  // list of calls writes without a date and the months count in none; the first of them.
  std::uint64_t NoDayOnlines = 0;
  std::uint64_t NoDayOnlineLine = 0;
  std::uint64_t HostStartedLine = 0;  // the first HOST STARTED outside a call, 0 for none
  bool QModem45Lines = false;  // lines only QModem 4.5 writes: "Online Timer Started", speeds as 2400-8-N-1
  // Calls that a bound of the period may have cut: an "Elapsed Online" line that is the first line of a call
  // the pass saw (its "Online" line lay before the first day), and a call still online when the log ended
  // (its end after the last day), with its "Online" line and name.
  std::uint64_t ElapsedFirstLine = 0;
  std::uint64_t OnlineAtEndLine = 0;
  FixedText<kNameCapacity> OnlineAtEndName;

  friend bool operator==(const CallNotes&, const CallNotes&) = default;
};

// A line number of a part of the log moved on by the lines before the part; 0, no line, stays 0.
constexpr std::uint64_t ShiftedLine(std::uint64_t line, std::uint64_t by) {
  return line == 0 ? 0 : line + by;
}

// The notes of a later part of the log, whose line numbers count from 1 after `by` lines, after those of
// the parts before it.
void MergeNotes(CallNotes& into, const CallNotes& later, std::uint64_t by);

// What the log said of a call besides what booking needs: for the list of calls (--calls).
struct CallFacts {
  bool OnlineDated = false;  // the "Online" line was read and carried a date
  PackedDate OnlineDate = 0;
  bool OnlineRealDay = false;  // a day of the calendar, which alone the list of calls and the months take
  FixedText<10>
      OnlineTime;  // the time of the "Online" line, HH:MM:SS of a 24-hour clock whatever the picture
  // The moment its time online began, for a rate plan: the "Online" line of the time it counts (the last
  // one of a call that ran into the next), or its "Elapsed Online" line's less its seconds where it has no
  // "Online" line; milliseconds from 1 January 1970, known when the line's date is a day of the calendar
  // and its time a time of day. With GatherMoment only: every call that completes has had it written, by
  // its "Online" line or by the end of the log.
  bool MomentKnown = false;
  std::int64_t MomentMs = 0;
  LineText SpeedText;  // the "++ Comm Speed   :" value up to its first "-"
};

// A call, as it is gathered and as it is handed on when complete.
struct AssembledCall {
  CallRecord Call;
  std::uint8_t SpeedIndex = 0;  // 0 (N/D) to 7
  CallFacts Facts;              // gathered only when asked for
};

// All that the state machine knows: how it reads the lines, the call being gathered, and where it stands.
struct CallAssembler {
  std::size_t TextColumn = 21;
  const LogLayout* Layout = nullptr;  // for the date and time of the "Online" line, and the elapsed picture
  bool StandardElapsed = true;        // the elapsed picture is hh:mm:ss
  bool StandardTime = true;           // the time picture is hh:mm:ss: a time is its own 24-hour text
  bool ElapsedByItsGroups = false;    // --auto: each time online read by its own groups of digits
  bool HostSessions = false;          // --host-sessions
  bool GatherFacts = false;           // the list of calls wants them
  bool GatherMoment = false;          // rate plans want the moment a call's time began, and its date
  // --auto: an "Elapsed Online" line with no "Online" since the last call completes one, as QModem's lines
  // imply; but not the first line of a call of the pass where /F cut the log (its "Online" lay before).
  bool BookElapsedAlone = false;
  bool PeriodCutsFirst = false;
  CallNotes* Notes = nullptr;  // cut calls and the first host session are noted here

  AssembledCall CurrentCall;          // the call being gathered, or the one the last line completed
  bool Completed = false;             // it is the completed one: the next line fed starts a new call
  bool Online = false;                // in the online stretch
  bool InHostSession = false;         // with --host-sessions: after HOST STARTED, before HOST ENDED
  std::uint64_t SessionLine = 0;      // the HOST STARTED line of that session
  std::uint64_t OnlineLine = 0;       // the "Online" line of the call
  std::int32_t OnlineTimeOfDay = -1;  // with ElapsedByItsGroups: its time, in seconds from midnight, or -1
  // The "Online" line's date text, its first eight characters and the two after them (a date picture has at
  // most ten), and its time of day in seconds (-1: none): the span of a call's lines is checked against its
  // "Elapsed Online" text.
  std::uint64_t OnlineDateKey = 0;
  std::uint16_t OnlineDateTail = 0;
  std::int32_t OnlineSeconds = -1;
  // With GatherFacts or GatherMoment, the date text of the last line whose date was read for a call, and what
  // it read as: the calls of a day share it, and a date is read only once a day.
  bool DateKeyed = false;
  std::uint64_t DateKey = 0;
  std::optional<LineDay> KeyedDay;
  std::int32_t KeyedDays = -1;  // from 1 January 1970, -1 for no day of the calendar
  DateRead FilterRead;          // what the period filter read last, where a pass filters the lines fed
  bool CutOff = false;          // its online stretch has run into another call
  // The last "Elapsed Online" line of the stretch before "Online": should the log end with it, it completes
  // a call with what was gathered. Its number tells whether it was the last line.
  std::uint64_t ElapsedBeforeOnlineLine = 0;
  std::int32_t SecondsBeforeOnline = 0;
  bool ElapsedMomentKnown = false;  // that line's moment, with GatherMoment
  std::int64_t ElapsedMomentMs = 0;
  bool SawCall = false;  // a line of a call has been fed
};

// The value of a field line stands 18 columns after the text column (39 in the default layout), the time
// online of an "Elapsed Online" line 15 to 22 columns after it (36 to 43).
constexpr std::size_t kValueOffset = 18;
constexpr std::size_t kElapsedOffset = 15;

// An assembler at the start of a log, reading the layout's columns, noting into `notes`.
CallAssembler StartAssembling(const LogLayout& layout, bool host_sessions, bool gather_facts,
                              CallNotes& notes, bool gather_moment = false);

// Where an assembler stands between two calls, apart from what it reads and where it notes: the state that
// a piece of the log assembled apart hands on to the assembler of the whole log.
struct BetweenCalls {
  bool Completed = false;
  bool Online = false;
  bool InHostSession = false;
  std::uint64_t SessionLine = 0;
};
BetweenCalls StateBetweenCalls(const CallAssembler& assembler);

// Whether the assembler of the whole log, after the head of a piece, stands as the piece's own did after
// it (`piece`, with the piece's line numbers, which count from 1 after `by` lines): both have just completed
// a call, and only an open host session can differ.
bool BetweenCallsAlike(const CallAssembler& log, const BetweenCalls& piece, std::uint64_t by);

// The assembler of the whole log takes the state of a piece's assembler after the piece, its line numbers
// moved on by `by`; it keeps reading by its own layout and noting into its own notes.
void TakeStateOf(CallAssembler& log, const CallAssembler& piece, std::uint64_t by);

// The lines from here on are read by another layout (QModem's setup changed while the log grew); the call
// being gathered goes on. `elapsed_by_groups`: each time online is read by its own groups of digits.
void FollowLayout(CallAssembler& assembler, const LogLayout& layout, bool elapsed_by_groups);

namespace speed_words {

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
  std::array<SpeedWord, 7> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view name = kSpeedNames[i + 1];  // 0 is no speed
    words[i] = {SixCharacters(name) | std::uint64_t{'-'} << (8 * name.size()),
                (std::uint64_t{1} << (8 * (name.size() + 1))) - 1};
  }
  return words;
}

constexpr std::array<SpeedWord, 7> kSpeedWords = MakeSpeedWords();
static_assert(std::all_of(kSpeedWords.begin(), kSpeedWords.end(),
                          [](const SpeedWord& speed) { return speed.Kept <= marker_texts::kSixCharacters; }),
              "a speed and its - within six characters");

}  // namespace speed_words

// The index of a speed text such as "2400-N81": the part before the first "-", exactly one of the seven
// speeds; 0 for anything else.
inline std::uint8_t SpeedIndexOf(std::string_view speed_text) {
  using namespace speed_words;
  // Each speed text holds "-" only at its end, so at most one of them can begin the text, and the one that
  // does ends exactly at the first "-". The seven are compared as words, with no branch on the text.
  std::uint64_t word = 0;
  if (std::endian::native == std::endian::little && speed_text.size() >= sizeof word) {
    // Nearly every text: one load, not six. The bytes past the sixth do not matter, for each speed's
    // word keeps at most six.
    std::memcpy(&word, speed_text.data(), sizeof word);
  } else {
    word = SixCharacters(speed_text);
  }
  unsigned index = 0;
  for (unsigned i = 0; i < kSpeedWords.size(); ++i) {
    index += (i + 1) * static_cast<unsigned>((word & kSpeedWords[i].Kept) == kSpeedWords[i].Word);
  }
  return static_cast<std::uint8_t>(index);
}

namespace assembling {

// The time online of an "Elapsed Online" line by the log's own elapsed picture, or by its groups of digits.
std::int32_t ElapsedOtherwise(const CallAssembler& assembler, std::string_view line,
                              std::string_view elapsed);

// The time online of an "Elapsed Online" line: by the default picture, hh:mm:ss, the quick way, else by the
// log's own.
[[gnu::always_inline]] inline std::int32_t ElapsedSeconds(const CallAssembler& assembler,
                                                          std::string_view line) {
  const std::string_view elapsed = FromColumn(line, assembler.TextColumn + kElapsedOffset);
  return assembler.StandardElapsed ? TimeTextToSeconds(Cut(elapsed, 8))
                                   : ElapsedOtherwise(assembler, line, elapsed);
}

// The out-of-line parts: a cut call noted, a host session ended without HOST ENDED (at `line_number`, or 0
// for the end of the log), the "Online" line.
void NoteCutCall(CallAssembler& assembler, std::uint64_t line_number, Marker marker, std::string_view line);
void EndSessionUnended(CallAssembler& assembler, std::uint64_t line_number);
void GoOnline(CallAssembler& assembler, std::string_view line, std::uint64_t line_number);
// The seconds a completed call is counted, its "Elapsed Online" text's, checked against the span of its
// lines: a time that wrapped at a day or a clock moved while online is noted (and under --auto the span of a
// wrapped call counted). The whole check, out of line, and the common case inline: hh:mm:ss on one date of
// at most eight characters, as its text says give or take what no clock and no day explains.
std::int32_t CheckSpan(CallAssembler& assembler, std::string_view line, std::uint64_t line_number,
                       std::int32_t seconds);
constexpr std::int64_t kNoClockMoved = 55 * 60;
[[gnu::always_inline]] inline std::int32_t CheckedSeconds(CallAssembler& assembler, std::string_view line,
                                                          std::uint64_t line_number, std::int32_t seconds) {
  const std::size_t at = assembler.Layout->DateColumn - 1;
  if (assembler.StandardTime && assembler.Layout->Date.Width <= sizeof(std::uint64_t) &&
      line.size() >= at + sizeof(std::uint64_t) + sizeof(std::uint16_t) && !assembler.CutOff &&
      assembler.OnlineSeconds >= 0) {
    std::uint64_t date = 0;
    std::memcpy(&date, line.data() + at, sizeof date);
    const std::int32_t end = StandardTimeSeconds(Cut(line, 8));
    const std::int64_t more = std::int64_t{end} - assembler.OnlineSeconds - seconds;
    if (date == assembler.OnlineDateKey && end >= assembler.OnlineSeconds && more > -kNoClockMoved &&
        more < kNoClockMoved) [[likely]] {
      return seconds;
    }
  }
  return CheckSpan(assembler, line, line_number, seconds);
}
// The "Elapsed Online" line kept since the last call, if any, is dropped: it is noted, and kept no more.
void DropLoneElapsed(CallAssembler& assembler);
// Under --auto: the "Elapsed Online" line just kept completes a call with what was gathered since the last
// one, its time begun its seconds before the line.
const AssembledCall* CompleteLoneElapsed(CallAssembler& assembler);
// The moment of a line: its date and its time of day, in milliseconds from 1 January 1970; false where the
// date is no day of the calendar or the time no time of day.
bool MomentOfLine(CallAssembler& assembler, std::string_view line, std::int64_t& moment_ms);
// The date of a line: from the last one read when its date text is the same, or from what the filter read of
// it (FilterRead); its day worked out once a date.
void ReadDateOfLine(CallAssembler& assembler, std::string_view line);
// The time of a line as HH:MM:SS of a 24-hour clock, whatever the time picture; as the log writes it where
// it reads as no time of day.
FixedText<10> TimeText24(const CallAssembler& assembler, std::string_view line);
// An "Online" line of a call already online, which ran into the next call: the time counted from here on.
void GoOnlineAgain(CallAssembler& assembler, std::string_view line);

// A call is complete: it is handed on as it stands, and the next line fed starts the next call.
[[gnu::always_inline]] inline const AssembledCall* CompleteCall(CallAssembler& assembler,
                                                                std::int32_t seconds) {
  assembler.CurrentCall.Call.Seconds = seconds;
  assembler.Online = false;
  assembler.Completed = true;
  return &assembler.CurrentCall;
}

// The next call starts with nothing gathered: what a completed call leaves is cleared (the date and time of
// its "Online" line count only with OnlineDated, and are left).
[[gnu::always_inline]] inline void StartNextCall(AssembledCall& call) {
  call.Call.Name.Assign({});
  call.Call.Phone.Assign({});
  call.Call.Seconds = 0;
  call.Call.HostMode = false;
  call.SpeedIndex = 0;
  call.Facts.OnlineDated = false;
  call.Facts.OnlineRealDay = false;
  call.Facts.SpeedText.Assign({});
}

// A field line of the stretch before "Online": its value, from 18 columns after the text column.
[[gnu::always_inline]] inline void TakeField(CallAssembler& assembler, Marker marker, std::string_view line) {
  const std::string_view value = FromColumn(line, assembler.TextColumn + kValueOffset);
  AssembledCall& call = assembler.CurrentCall;
  switch (marker) {
    case Marker::ConnectedWith:
      call.Call.Name.Assign(value);
      break;
    case Marker::PhoneNumber:
      call.Call.Phone.Assign(value);
      break;
    case Marker::CommSpeed:
      call.SpeedIndex = SpeedIndexOf(value);
      if (assembler.GatherFacts) {
        call.Facts.SpeedText.Assign(Cut(value, value.find('-')));
      }
      break;
    default:
      break;
  }
}

}  // namespace assembling

// Feeds one classified line: its marker (not Marker::None), its text and its number in the log. Returns the
// call the line completes, valid until the next line is fed, or null.
[[gnu::always_inline]] inline const AssembledCall* FeedLine(CallAssembler& assembler, Marker marker,
                                                            std::string_view line,
                                                            std::uint64_t line_number) {
  using namespace assembling;
  assert(marker != Marker::None && line_number > assembler.OnlineLine && line_number > assembler.SessionLine);
  if (assembler.Completed) {
    assembler.Completed = false;
    StartNextCall(assembler.CurrentCall);
  }
  switch (marker) {
    case Marker::HostStarted:
      assembler.InHostSession = assembler.HostSessions;
      assembler.SessionLine = line_number;
      if (assembler.Online) {
        assembler.CurrentCall.Call.HostMode = true;
      } else if (assembler.Notes->HostStartedLine == 0) {
        assembler.Notes->HostStartedLine = line_number;
      }
      return nullptr;
    case Marker::HostEnded:
      assembler.InHostSession = false;
      return nullptr;
    case Marker::ConnectedWith:
      // QModem writes it only when its dialling directory gets CONNECT, never in host mode: a session still
      // open has ended without its HOST ENDED.
      if (assembler.InHostSession) {
        EndSessionUnended(assembler, line_number);
      }
      break;
    default:
      break;
  }
  const bool first_of_a_call = !assembler.SawCall;
  assembler.SawCall = true;
  if (assembler.Online) {
    if (marker == Marker::ElapsedOnline) {
      return CompleteCall(assembler,
                          CheckedSeconds(assembler, line, line_number, ElapsedSeconds(assembler, line)));
    }
    if ((marker == Marker::ConnectedWith || marker == Marker::Online) && !assembler.CutOff) {
      NoteCutCall(assembler, line_number, marker, line);
    }
    if (marker == Marker::Online && assembler.GatherMoment) {
      GoOnlineAgain(assembler, line);
    }
    return nullptr;
  }
  switch (marker) {
    case Marker::Online:
      GoOnline(assembler, line, line_number);
      break;
    case Marker::ElapsedOnline:
      DropLoneElapsed(assembler);  // the one before it, if any: no line of its call followed
      assembler.ElapsedBeforeOnlineLine = line_number;
      assembler.SecondsBeforeOnline = ElapsedSeconds(assembler, line);
      if (assembler.GatherMoment) {
        assembler.ElapsedMomentKnown = MomentOfLine(assembler, line, assembler.ElapsedMomentMs);
      }
      if (first_of_a_call) {
        assembler.Notes->ElapsedFirstLine = line_number;
      }
      if (assembler.BookElapsedAlone && !(first_of_a_call && assembler.PeriodCutsFirst)) {
        return CompleteLoneElapsed(assembler);
      }
      break;
    default:
      TakeField(assembler, marker, line);
      break;
  }
  return nullptr;
}

// The end of the log, whose last line was numbered `last_line`: a log that ends with an "Elapsed Online" line
// of the stretch before "Online" completes a call with what was gathered, never in host mode; a call the log
// cuts off while it is online is dropped. Returns that call, or null.
const AssembledCall* FinishLog(CallAssembler& assembler, std::uint64_t last_line);

}  // namespace foncal
