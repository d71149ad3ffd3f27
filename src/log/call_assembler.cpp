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
  // The first of each kind is the earlier part's, where it has one.
  const auto first = [by](std::uint64_t& line, std::uint64_t later_line) {
    if (line == 0) {
      line = ShiftedLine(later_line, by);
    }
  };
  first(into.HostStartedLine, later.HostStartedLine);
  first(into.ElapsedFirstLine, later.ElapsedFirstLine);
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
  assembler.ElapsedByItsGroups = elapsed_by_groups;
  assembler.StandardElapsed = !elapsed_by_groups && IsStandardTimePicture(layout.Elapsed);
  assembler.StandardTime = IsStandardTimePicture(layout.Time);
}

namespace assembling {

std::int32_t ElapsedOtherwise(const CallAssembler& assembler, std::string_view line,
                              std::string_view elapsed) {
  if (!assembler.ElapsedByItsGroups) {
    return ElapsedUnderPicture(elapsed, assembler.Layout->Elapsed);
  }
  // The time between the "Online" line and this one, which the time online can be no more than a minute
  // from, tells what two groups of digits are.
  std::optional<std::int32_t> between;
  const auto now = TimeOfDay(Cut(line, assembler.Layout->TimeWidth), assembler.Layout->Time);
  if (assembler.Online && assembler.OnlineTimeOfDay >= 0 && now) {
    constexpr std::int32_t kDay = 24 * 60 * 60;
    between = (static_cast<std::int32_t>(*now % kDay) - assembler.OnlineTimeOfDay + kDay) % kDay;
  }
  return ElapsedByGroups(elapsed, between);
}

void NoteCutCall(CallAssembler& assembler, std::uint64_t line_number) {
  assembler.CutOff = true;
  Add(assembler.Notes->CutCalls, {assembler.OnlineLine, line_number, assembler.CurrentCall.Call.Name});
}

void EndSessionUnended(CallAssembler& assembler, std::uint64_t line_number) {
  assembler.InHostSession = false;
  Add(assembler.Notes->UnendedSessions, {assembler.SessionLine, line_number});
}

namespace {

std::int32_t DaysOfDate(const std::optional<PackedDate>& date) {
  if (!date) {
    return -1;
  }
  const DateFields fields = UnpackDate(*date);
  return IsCalendarDay(fields.Day, fields.Month, fields.Year)
             ? DaysFromCivil(static_cast<int>(fields.Year), fields.Month, fields.Day)
             : -1;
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
  assembler.KeyedDate = read_already ? read.Date : ReadLineDate(line, layout);
  assert(!read_already || assembler.KeyedDate == ReadLineDate(line, layout));
  assembler.KeyedDays = DaysOfDate(assembler.KeyedDate);
}

namespace {

// The seconds of a time written "hh:mm:ss", or -1 where a place holds no digit: eight bytes read and
// checked at once, for a call's moment is read for every call.
inline std::int32_t StandardSeconds(std::string_view time) {
  if (time.size() != 8) {
    return -1;
  }
  // The first character in the lowest byte, whatever the machine.
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, time.data(), sizeof word);
  } else {
    for (std::size_t i = 0; i < 8; ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(time[i])} << (8 * i);
    }
  }
  // The digits' places: all but the colons, bytes 2 and 5.
  constexpr std::uint64_t places = 0xFFFF00FFFF00FFFFULL;
  // A digit is 0x30 to 0x39: its high half 3, and its low half no carry past 9.
  const std::uint64_t low = word & 0x0F0F0F0F0F0F0F0FULL;
  if ((word & 0xF0F0F0F0F0F0F0F0ULL & places) != (0x3030303030303030ULL & places) ||
      ((low + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL & places) != 0) {
    return -1;
  }
  const auto digit = [low](int place) { return static_cast<std::int32_t>(low >> (8 * place) & 0xF); };
  return (digit(0) * 10 + digit(1)) * 3600 + (digit(3) * 10 + digit(4)) * 60 + digit(6) * 10 + digit(7);
}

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
    seconds = StandardSeconds(time);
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

void GoOnline(CallAssembler& assembler, std::string_view line, std::uint64_t line_number) {
  DropLoneElapsed(assembler);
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
    const auto time = TimeOfDay(Cut(line, assembler.Layout->TimeWidth), assembler.Layout->Time);
    assembler.OnlineTimeOfDay = time ? static_cast<std::int32_t>(*time % (24 * 60 * 60)) : -1;
  }
  if (assembler.GatherMoment) {
    call.Facts.MomentKnown = ReadMoment(assembler, line, call.Facts.MomentMs);
  } else if (assembler.GatherFacts) {
    ReadDateOfLine(assembler, line);
  }
  if (assembler.GatherFacts || assembler.GatherMoment) {
    call.Facts.OnlineDated = assembler.KeyedDate.has_value();  // a line handed on is dated
    call.Facts.OnlineDate = assembler.KeyedDate.value_or(0);
  }
  if (assembler.GatherFacts) {
    const LogLayout& layout = *assembler.Layout;
    // HH:MM:SS, 24-hour, whatever the time picture; as the log writes it where the picture has no hours.
    const std::string_view time = Cut(line, layout.TimeWidth);
    if (assembler.StandardTime) {
      call.Facts.OnlineTime.Assign(time);
    } else if (const auto seconds = TimeOfDay(time, layout.Time)) {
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
      call.Facts.OnlineTime.Assign({text, 8});
    } else {
      call.Facts.OnlineTime.Assign(time);
    }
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
