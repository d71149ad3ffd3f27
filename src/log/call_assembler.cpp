/*
 * Starts and ends a run of the call state machine and does its rarer steps, while FeedLine in the
 * header handles the lines and calls in here. All state is in the CallAssembler that the caller
 * owns; it points to the caller's layout and notes, which must therefore outlive it.
 * StartAssembling comes first, FollowLayout may come between two lines, and FinishLog comes after
 * the last.
 */
#include "log/call_assembler.h"

#include "log/log_pictures.h"

namespace foncal {
CallAssembler StartAssembling(const LogLayout& layout, bool host_sessions, bool gather_facts,
                              LogSigns& notes) {
  CallAssembler assembler;
  assembler.TextColumn = layout.TextColumn;
  assembler.Layout = &layout;
  assembler.StandardElapsed = IsStandardTimePicture(layout.Elapsed);
  assembler.StandardTime = IsStandardTimePicture(layout.Time);
  assembler.HostSessions = host_sessions;
  assembler.GatherFacts = gather_facts;
  assembler.Notes = &notes;
  return assembler;
}

void FollowLayout(CallAssembler& assembler, const LogLayout& layout, bool elapsed_by_groups) {
  assembler.TextColumn = layout.TextColumn;
  assembler.Layout = &layout;
  assembler.ElapsedByItsGroups = elapsed_by_groups;
  // ElapsedSeconds tests only this flag, so reading by groups must clear it even where the picture
  // is hh:mm:ss, or ElapsedOtherwise would not be reached.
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
    // The added day keeps the difference from going negative past midnight: online at 23:50:00
    // (85800) and now 00:10:00 (600) give 1200 seconds.
    between = (static_cast<std::int32_t>(*now % kDay) - assembler.OnlineTimeOfDay + kDay) % kDay;
  }
  return ElapsedByGroups(elapsed, between);
}

void NoteCutCall(CallAssembler& assembler, std::uint64_t line_number) {
  // FeedLine notes a cut only while this is false, so a call is noted once; GoOnline clears it for
  // the next call.
  assembler.CutOff = true;
  LogSigns& notes = *assembler.Notes;
  // The count goes on when the array is full, so it can exceed the entries stored.
  if (notes.CutCallCount < notes.CutCalls.size()) {
    CutCall& cut = notes.CutCalls[notes.CutCallCount];
    cut.OnlineLine = assembler.OnlineLine;
    cut.NextLine = line_number;
    cut.Name.Assign(assembler.CurrentCall.Call.Name.View());
  }
  ++notes.CutCallCount;
}

void EndSessionUnended(CallAssembler& assembler, std::uint64_t line_number) {
  assembler.InHostSession = false;
  LogSigns& notes = *assembler.Notes;
  if (notes.UnendedSessionCount < notes.UnendedSessions.size()) {
    notes.UnendedSessions[notes.UnendedSessionCount] = {assembler.SessionLine, line_number};
  }
  ++notes.UnendedSessionCount;
}

void GoOnline(CallAssembler& assembler, std::string_view line, std::uint64_t line_number) {
  // QModem 4.5 writes "Online Timer Started" when carrier is seen, where older ones write "Online".
  if (!assembler.Notes->QModem45Lines &&
      FromColumn(line, assembler.TextColumn).starts_with("Online Timer Started")) {
    assembler.Notes->QModem45Lines = true;
  }
  assembler.Online = true;
  assembler.OnlineLine = line_number;
  assembler.CutOff = false;
  AssembledCall& call = assembler.CurrentCall;
  // The session flag is copied at this moment, so a HOST ENDED later in the call leaves it a
  // host-mode call.
  call.Call.HostMode = assembler.InHostSession;
  if (assembler.ElapsedByItsGroups) {
    const auto time = TimeOfDay(Cut(line, assembler.Layout->TimeWidth), assembler.Layout->Time);
    assembler.OnlineTimeOfDay = time ? static_cast<std::int32_t>(*time % (24 * 60 * 60)) : -1;
  }
  if (assembler.GatherFacts) {
    const LogLayout& layout = *assembler.Layout;
    const auto date = ReadLineDate(line, layout);  // a line handed on is dated
    call.Facts.OnlineDated = date.has_value();
    call.Facts.OnlineDate = date.value_or(0);
    // HH:MM:SS, 24-hour, whatever the time picture; as the log writes it where the picture has no hours.
    const std::string_view time = Cut(line, layout.TimeWidth);
    if (assembler.StandardTime) {
      call.Facts.OnlineTime.Assign(time);
    } else if (const auto seconds = TimeOfDay(time, layout.Time)) {
      char text[8];
      // The remainder holds the hours to two digits, so the text fills exactly eight characters:
      // 72381 seconds give 20, 6 and 21, written "20:06:21".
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
  // This call is only noted. An "Elapsed Online" line from before its "Online" has a number below
  // `last_line`, so the test further down returns null.
  if (assembler.Online) {
    assembler.Notes->OnlineAtEndLine = assembler.OnlineLine;
    assembler.Notes->OnlineAtEndName.Assign(assembler.CurrentCall.Call.Name.View());
  }
  if (assembler.InHostSession) {
    assembling::EndSessionUnended(assembler, 0);
  }
  // Zero is tested by itself because an empty log has `last_line` 0 too, and would otherwise
  // complete a call.
  if (assembler.ElapsedBeforeOnlineLine == 0 || assembler.ElapsedBeforeOnlineLine != last_line) {
    return nullptr;
  }
  if (assembler.Completed) {
    assembler.Completed = false;
    assembling::StartNextCall(assembler.CurrentCall);
  }
  assembler.CurrentCall.Call.HostMode = false;
  return assembling::CompleteCall(assembler, assembler.SecondsBeforeOnline);
}

}  // namespace foncal
