#include "log/call_assembler.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "charging/rate_plans.h"
#include "log/log_pictures.h"

namespace foncal {
void MergeNotes(CallNotes& into, const CallNotes& later, std::uint64_t by) {
  MergeShifted(into.CutCalls, later.CutCalls, [by](CutCall cut) {
    cut.OnlineLine = ShiftedLine(cut.OnlineLine, by);
    cut.NextLine = ShiftedLine(cut.NextLine, by);
    return cut;
  });
  MergeShifted(into.UnendedSessions, later.UnendedSessions, [by](const UnendedSession& session) {
    return UnendedSession{ShiftedLine(session.StartedLine, by), ShiftedLine(session.EndedLine, by)};
  });
  MergeShifted(into.ElapsedAlone, later.ElapsedAlone, [by](LoneElapsed alone) {
    alone.Line = ShiftedLine(alone.Line, by);
    return alone;
  });
  const auto shifted_span = [by](SpanNote note) {
    note.OnlineLine = ShiftedLine(note.OnlineLine, by);
    note.ElapsedLine = ShiftedLine(note.ElapsedLine, by);
    return note;
  };
  MergeShifted(into.WrappedCalls, later.WrappedCalls, shifted_span);
  MergeShifted(into.ClockMoved, later.ClockMoved, shifted_span);
  // The first of each kind is the earlier part's, where it has one.
  const auto first = [by](std::uint64_t& line, std::uint64_t later_line) {
    if (line == 0) {
      line = ShiftedLine(later_line, by);
    }
  };
  first(into.HostStartedLine, later.HostStartedLine);
  first(into.ElapsedFirstLine, later.ElapsedFirstLine);
  first(into.NoDayOnlineLine, later.NoDayOnlineLine);
  into.NoDayOnlines += later.NoDayOnlines;
  if (into.OnlineAtEndLine == 0 && later.OnlineAtEndLine != 0) {
    into.OnlineAtEndLine = ShiftedLine(later.OnlineAtEndLine, by);
    into.OnlineAtEndName = later.OnlineAtEndName;
  }
  into.QModem45Lines = into.QModem45Lines || later.QModem45Lines;
}

BetweenCalls StateBetweenCalls(const CallAssembler& assembler) {
  return {assembler.Completed, assembler.Online, assembler.InHostSession, assembler.SessionLine};
}

bool BetweenCallsAlike(const CallAssembler& log, const BetweenCalls& piece, std::uint64_t by) {
  assert(piece.Completed && !piece.Online);  // the piece's head ends with a completed call
  return log.Completed && !log.Online && log.InHostSession == piece.InHostSession &&
         (!log.InHostSession || log.SessionLine == ShiftedLine(piece.SessionLine, by));
}

void TakeStateOf(CallAssembler& log, const CallAssembler& piece, std::uint64_t by) {
  CallNotes* const notes = log.Notes;
  const LogLayout* const layout = log.Layout;
  log = piece;
  log.Notes = notes;
  log.Layout = layout;
  // Every line number the assembler keeps.
  log.SessionLine = ShiftedLine(log.SessionLine, by);
  log.OnlineLine = ShiftedLine(log.OnlineLine, by);
  log.ElapsedBeforeOnlineLine = ShiftedLine(log.ElapsedBeforeOnlineLine, by);
}

CallAssembler StartAssembling(const LogLayout& layout, bool host_sessions, bool gather_facts,
                              CallNotes& notes, bool gather_moment) {
  CallAssembler assembler;
  assembler.TextColumn = layout.TextColumn;
  assembler.Layout = &layout;
  assembler.StandardElapsed = IsStandardTimePicture(layout.Elapsed);
  assembler.StandardTime = IsStandardTimePicture(layout.Time);
  assembler.HostSessions = host_sessions;
  assembler.GatherFacts = gather_facts;
  assembler.GatherMoment = gather_moment;
  assembler.Notes = &notes;
  return assembler;
}

void FollowLayout(CallAssembler& assembler, const LogLayout& layout, bool elapsed_by_groups) {
  assembler.TextColumn = layout.TextColumn;
  assembler.Layout = &layout;
  // A date text read under the old pictures may read otherwise under the new ones (the day and the month
  // the other way round): it is read again.
  assembler.DateKeyed = false;
  assembler.FilterRead = {};
  assembler.ElapsedByItsGroups = elapsed_by_groups;
  assembler.StandardElapsed = !elapsed_by_groups && IsStandardTimePicture(layout.Elapsed);
  assembler.StandardTime = IsStandardTimePicture(layout.Time);
}

namespace {

// The time of day a line's time text reads as, in seconds (past a day where the text says so): under
// hh:mm:ss read as a word where its places hold digits, as the picture reads them.
std::optional<std::uint32_t> TimeOfDayOfLine(const CallAssembler& assembler, std::string_view line) {
  const std::string_view time = Cut(line, assembler.Layout->TimeWidth);
  if (assembler.StandardTime) {
    if (const std::int32_t seconds = StandardTimeSeconds(time); seconds >= 0) {
      return static_cast<std::uint32_t>(seconds);
    }
  }
  return TimeOfDay(time, assembler.Layout->Time);
}

}  // namespace

namespace assembling {

std::int32_t ElapsedOtherwise(const CallAssembler& assembler, std::string_view line,
                              std::string_view elapsed) {
  if (!assembler.ElapsedByItsGroups) {
    return ElapsedUnderPicture(elapsed, assembler.Layout->Elapsed);
  }
  if (const std::int32_t seconds = StandardElapsedOfGroups(elapsed); seconds >= 0) {
    return seconds;  // three groups: the time between the lines does not matter
  }
  // The time between the "Online" line and this one, which the time online can be no more than a minute
  // from, tells what two groups of digits are.
  std::optional<std::int32_t> between;
  const auto now = TimeOfDayOfLine(assembler, line);
  if (assembler.Online && assembler.OnlineTimeOfDay >= 0 && now) {
    constexpr std::int32_t kDay = 24 * 60 * 60;
    between = (static_cast<std::int32_t>(*now % kDay) - assembler.OnlineTimeOfDay + kDay) % kDay;
  }
  return ElapsedByGroups(elapsed, between);
}

void NoteCutCall(CallAssembler& assembler, std::uint64_t line_number, Marker marker, std::string_view line) {
  assembler.CutOff = true;
  Add(assembler.Notes->CutCalls, {assembler.OnlineLine, line_number, assembler.CurrentCall.Call.Name,
                                  !IsWholeMarker(marker, line, assembler.TextColumn)});
}

void EndSessionUnended(CallAssembler& assembler, std::uint64_t line_number) {
  assembler.InHostSession = false;
  Add(assembler.Notes->UnendedSessions, {assembler.SessionLine, line_number});
}

namespace {

std::int32_t DaysOfDate(const std::optional<LineDay>& day) {
  if (!day || !day->RealDay) {
    return -1;
  }
  const DateFields fields = UnpackDate(day->Date);  // a real day's word holds its fields as they are
  return DaysFromCivil(static_cast<int>(fields.Year), fields.Month, fields.Day);
}

}  // namespace

void ReadDateOfLine(CallAssembler& assembler, std::string_view line) {
  const LogLayout& layout = *assembler.Layout;
  const std::size_t at = layout.DateColumn - 1;
  const bool keyed = layout.Date.Width <= sizeof(std::uint64_t) && line.size() >= at + sizeof(std::uint64_t);
  std::uint64_t key = 0;
  if (keyed) {
    std::memcpy(&key, line.data() + at, sizeof key);
    if (assembler.DateKeyed && key == assembler.DateKey) {
      return;
    }
  }
  assembler.DateKeyed = keyed;
  assembler.DateKey = key;
  // The filter has read every new date text of the log just before: where calls are days apart, each call
  // meets one.
  const DateRead& read = assembler.FilterRead;
  const bool read_already = keyed && read.Keyed && read.Key == key;
  assembler.KeyedDay = read_already ? read.Day : ReadLineDay(line, layout);
  assert(!read_already || assembler.KeyedDay == ReadLineDay(line, layout));
  assembler.KeyedDays = DaysOfDate(assembler.KeyedDay);
}

namespace {

// The moment of a line; inline where a call goes online.
[[gnu::always_inline]] inline bool ReadMoment(CallAssembler& assembler, std::string_view line,
                                              std::int64_t& moment_ms) {
  ReadDateOfLine(assembler, line);
  if (assembler.KeyedDays < 0) {
    return false;
  }
  // Under a time picture without seconds, a time is the first second of its minute.
  const LogLayout& layout = *assembler.Layout;
  const std::string_view time = Cut(line, layout.TimeWidth);
  std::int32_t seconds = -1;
  if (assembler.StandardTime) {
    seconds = StandardTimeSeconds(time);
  } else if (const std::optional<std::uint32_t> read = TimeOfDay(time, layout.Time);
             read && *read < 24 * 60 * 60) {
    seconds = static_cast<std::int32_t>(*read);
  }
  if (seconds < 0 || seconds >= 24 * 60 * 60) {
    return false;
  }
  moment_ms = std::int64_t{assembler.KeyedDays} * kMillisecondsPerDay + std::int64_t{seconds} * 1000;
  return true;
}

}  // namespace

bool MomentOfLine(CallAssembler& assembler, std::string_view line, std::int64_t& moment_ms) {
  return ReadMoment(assembler, line, moment_ms);
}

void GoOnlineAgain(CallAssembler& assembler, std::string_view line) {
  AssembledCall& call = assembler.CurrentCall;
  call.Facts.MomentKnown = ReadMoment(assembler, line, call.Facts.MomentMs);
}

namespace {

// The time of day of a line in seconds, or -1.
inline std::int32_t SecondsOfLine(const CallAssembler& assembler, std::string_view line) {
  const std::string_view time = Cut(line, assembler.Layout->TimeWidth);
  if (assembler.StandardTime) {
    return StandardTimeSeconds(time);
  }
  const std::optional<std::uint32_t> read = TimeOfDay(time, assembler.Layout->Time);
  return read && *read < 24 * 60 * 60 ? static_cast<std::int32_t>(*read) : -1;
}

// The date text of a line as a key: its first eight characters and the two after them, NULs past the
// line's end.
struct DateKey {
  std::uint64_t Head = 0;
  std::uint16_t Tail = 0;
};

inline DateKey DateKeyOf(const CallAssembler& assembler, std::string_view line) {
  DateKey key;
  const std::size_t at = assembler.Layout->DateColumn - 1;
  if (line.size() >= at + sizeof key.Head + sizeof key.Tail) {
    std::memcpy(&key.Head, line.data() + at, sizeof key.Head);
    std::memcpy(&key.Tail, line.data() + at + sizeof key.Head, sizeof key.Tail);
  } else if (at < line.size()) {
    char text[10] = {};
    line.copy(text, std::min(sizeof text, line.size() - at), at);
    std::memcpy(&key.Head, text, sizeof key.Head);
    std::memcpy(&key.Tail, text + sizeof key.Head, sizeof key.Tail);
  }
  return key;
}

// The day of a date text kept as a key, from 1 January 1970, or -1.
std::int32_t DayOfDateKey(const CallAssembler& assembler, const DateKey& key) {
  // A line of blanks up to the date's column (at most 255 characters), then the date text.
  std::array<char, kMaxTextLength + sizeof key.Head + sizeof key.Tail> line;
  const std::size_t at = std::min<std::size_t>(assembler.Layout->DateColumn - 1, kMaxTextLength);
  std::fill_n(line.data(), at, ' ');
  std::memcpy(line.data() + at, &key.Head, sizeof key.Head);
  std::memcpy(line.data() + at + sizeof key.Head, &key.Tail, sizeof key.Tail);
  return DaysOfDate(ReadLineDay({line.data(), at + sizeof key.Head + sizeof key.Tail}, *assembler.Layout));
}

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

}  // namespace

std::int32_t CheckSpan(CallAssembler& assembler, std::string_view line, std::uint64_t line_number,
                       std::int32_t seconds) {
  if (assembler.CutOff || assembler.OnlineSeconds < 0) {
    return seconds;  // a call that ran into the next: its lines span both
  }
  const std::int32_t end = SecondsOfLine(assembler, line);
  if (end < 0) {
    return seconds;
  }
  std::int64_t span = end - assembler.OnlineSeconds;
  const DateKey date = DateKeyOf(assembler, line);
  // The tail counts only where the date is wider than eight characters; past it stand the blanks and text.
  const bool wide = assembler.Layout->Date.Width > sizeof date.Head;
  if (date.Head != assembler.OnlineDateKey || (wide && date.Tail != assembler.OnlineDateTail)) {
    // Another date, which most calls never meet: both read whole.
    const std::int32_t from = DayOfDateKey(assembler, {assembler.OnlineDateKey, assembler.OnlineDateTail});
    const std::int32_t to = DayOfDateKey(assembler, date);
    if (from < 0 || to < 0) {
      return seconds;
    }
    span += (std::int64_t{to} - from) * kSecondsPerDay;
  }
  const std::int64_t more = span - seconds;
  if (span >= 0 && more > -kNoClockMoved && more < kNoClockMoved) {
    return seconds;  // as its text says, give or take what no clock and no day explains
  }
  // Within two minutes of whole days more: a time online that wrapped; an hour off, or an end before the
  // start: a clock moved.
  const std::int64_t days = (more + 120) / kSecondsPerDay;
  const std::int64_t rest = more - days * kSecondsPerDay;
  // No call lasts a month, and no clock moves by more than a day: a date that jumps further (a log whose
  // two-digit years came round, a PC's date set anew) tells of neither.
  const bool wrapped = days >= 1 && days <= 30 && rest >= -120 && rest <= 120;
  const bool moved = !wrapped && ((span < 0 && span >= -kSecondsPerDay) ||
                                  (std::abs(more) >= 55 * 60 && std::abs(more) <= 65 * 60));
  if (!wrapped && !moved) [[likely]] {
    return seconds;
  }
  SpanNote note{assembler.OnlineLine, line_number, seconds, span, false, assembler.CurrentCall.Call.Name};
  if (moved) {
    Add(assembler.Notes->ClockMoved, note);
    return seconds;
  }
  note.Charged = assembler.BookElapsedAlone && span <= INT32_MAX;
  Add(assembler.Notes->WrappedCalls, note);
  return note.Charged ? static_cast<std::int32_t>(span) : seconds;
}

void DropLoneElapsed(CallAssembler& assembler) {
  if (assembler.ElapsedBeforeOnlineLine != 0) {
    Add(assembler.Notes->ElapsedAlone,
        {assembler.ElapsedBeforeOnlineLine, assembler.SecondsBeforeOnline, false});
    assembler.ElapsedBeforeOnlineLine = 0;
  }
}

const AssembledCall* CompleteLoneElapsed(CallAssembler& assembler) {
  Add(assembler.Notes->ElapsedAlone,
      {assembler.ElapsedBeforeOnlineLine, assembler.SecondsBeforeOnline, true});
  assembler.ElapsedBeforeOnlineLine = 0;
  AssembledCall& call = assembler.CurrentCall;
  call.Call.HostMode = false;
  call.Facts.MomentKnown = assembler.GatherMoment && assembler.ElapsedMomentKnown;
  call.Facts.MomentMs = assembler.ElapsedMomentMs - std::int64_t{assembler.SecondsBeforeOnline} * 1000;
  return CompleteCall(assembler, assembler.SecondsBeforeOnline);
}

FixedText<10> TimeText24(const CallAssembler& assembler, std::string_view line) {
  const LogLayout& layout = *assembler.Layout;
  // HH:MM:SS, 24-hour, whatever the time picture; as the log writes it where the picture has no hours.
  const std::string_view time = Cut(line, layout.TimeWidth);
  if (assembler.StandardTime) {
    return FixedText<10>(time);
  }
  const auto seconds = TimeOfDay(time, layout.Time);
  if (!seconds) {
    return FixedText<10>(time);
  }
  char text[8];
  const unsigned hours = *seconds / 3600 % 100;
  const unsigned minutes = *seconds / 60 % 60;
  const unsigned rest = *seconds % 60;
  const unsigned parts[] = {hours, minutes, rest};
  for (int i = 0; i < 3; ++i) {
    text[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
    text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    if (i < 2) {
      text[3 * i + 2] = ':';
    }
  }
  return FixedText<10>(std::string_view(text, 8));
}

void GoOnline(CallAssembler& assembler, std::string_view line, std::uint64_t line_number) {
  DropLoneElapsed(assembler);
  const DateKey date = DateKeyOf(assembler, line);
  assembler.OnlineDateKey = date.Head;
  assembler.OnlineDateTail = date.Tail;
  assembler.OnlineSeconds = SecondsOfLine(assembler, line);
  // QModem 4.5 writes "Online Timer Started" when carrier is seen, where older ones write "Online".
  if (!assembler.Notes->QModem45Lines &&
      FromColumn(line, assembler.TextColumn).starts_with("Online Timer Started")) {
    assembler.Notes->QModem45Lines = true;
  }
  assembler.Online = true;
  assembler.OnlineLine = line_number;
  assembler.CutOff = false;
  AssembledCall& call = assembler.CurrentCall;
  call.Call.HostMode = assembler.InHostSession;
  if (assembler.ElapsedByItsGroups) {
    const auto time = TimeOfDayOfLine(assembler, line);
    assembler.OnlineTimeOfDay = time ? static_cast<std::int32_t>(*time % (24 * 60 * 60)) : -1;
  }
  if (assembler.GatherMoment) {
    call.Facts.MomentKnown = ReadMoment(assembler, line, call.Facts.MomentMs);
  } else if (assembler.GatherFacts) {
    ReadDateOfLine(assembler, line);
  }
  if (assembler.GatherFacts || assembler.GatherMoment) {
    call.Facts.OnlineDated = assembler.KeyedDay.has_value();  // a line handed on is dated
    call.Facts.OnlineDate = assembler.KeyedDay ? assembler.KeyedDay->Date : 0;
    call.Facts.OnlineRealDay = assembler.KeyedDay && assembler.KeyedDay->RealDay;
  }
  if (assembler.GatherFacts && assembler.KeyedDay && assembler.KeyedDays < 0) {
    CallNotes& notes = *assembler.Notes;
    notes.NoDayOnlineLine = notes.NoDayOnlines++ == 0 ? line_number : notes.NoDayOnlineLine;
  }
  if (assembler.GatherFacts) {
    call.Facts.OnlineTime = TimeText24(assembler, line);
  }
}

}  // namespace assembling

const AssembledCall* FinishLog(CallAssembler& assembler, std::uint64_t last_line) {
  if (assembler.Online) {
    assembler.Notes->OnlineAtEndLine = assembler.OnlineLine;
    assembler.Notes->OnlineAtEndName.Assign(assembler.CurrentCall.Call.Name.View());
  }
  if (assembler.InHostSession) {
    assembling::EndSessionUnended(assembler, 0);
  }
  if (assembler.ElapsedBeforeOnlineLine == 0) {
    return nullptr;
  }
  if (assembler.ElapsedBeforeOnlineLine != last_line) {
    assembling::DropLoneElapsed(assembler);
    return nullptr;
  }
  if (assembler.Completed) {
    assembler.Completed = false;
    assembling::StartNextCall(assembler.CurrentCall);
  }
  assembler.CurrentCall.Call.HostMode = false;
  // No "Online" line: its time began its seconds before the "Elapsed Online" line.
  assembler.CurrentCall.Facts.MomentKnown = assembler.GatherMoment && assembler.ElapsedMomentKnown;
  assembler.CurrentCall.Facts.MomentMs =
      assembler.ElapsedMomentMs - std::int64_t{assembler.SecondsBeforeOnline} * 1000;
  return assembling::CompleteCall(assembler, assembler.SecondsBeforeOnline);
}

}  // namespace foncal
