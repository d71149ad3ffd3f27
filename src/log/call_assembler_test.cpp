/*
 * Tests, with GoogleTest, how log lines whose markers are already known are gathered into calls.
 * The harness of the first two tests starts an assembler, feeds it numbered lines in log order and
 * then finishes the log; a call can come back from a fed line or from the finish, while the notes
 * fill up alongside. Later tests drive the assembler directly, to look at a call's speed text,
 * date and moment. Two others need no assembler: one looks up speeds, the other merges notes made
 * by hand.
 */
#include "log/call_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "charging/rate_plans.h"

namespace foncal {
namespace {

// A line of the default layout, its marker already known.
struct Fed {
  // Given by the test, not read from Text, so a case depends on the assembler alone and not on the
  // recognition of markers.
  Marker Kind;
  std::string Text;  // from column 21
};

// A completed call as a test compares it: name, phone, seconds, speed index, host mode.
struct Call {
  std::string Name, Phone;
  std::int32_t Seconds;
  int Speed;
  bool HostMode;
  // Compares every field, and lets whole vectors of calls be compared in one EXPECT_EQ.
  bool operator==(const Call&) const = default;
};

// GoogleTest finds this by the type's namespace and prints the calls of a failed comparison with
// it, instead of their raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "{" << c.Name << ", " << c.Phone << ", " << c.Seconds << " s, speed " << c.Speed
             << (c.HostMode ? ", host" : "") << "}";
}

struct Assembled {
  std::vector<Call> Calls;
  CallNotes Notes;
};

// Runs a whole log through a fresh assembler. The notes are handed over by reference at the start
// and are complete only after FinishLog, which has to come after the last line.
Assembled Assemble(const std::vector<Fed>& lines, bool host_sessions = false) {
  static const LogLayout layout;
  Assembled result;
  CallAssembler assembler = StartAssembling(layout, host_sessions, true, result.Notes);
  // A null pointer means that the line completed no call. The texts are copied out at once, so
  // that nothing here relies on the assembler's record after the next line is fed.
  const auto keep = [&](const AssembledCall* call) {
    if (call != nullptr) {
      result.Calls.push_back({std::string(call->Call.Name.View()), std::string(call->Call.Phone.View()),
                              call->Call.Seconds, call->SpeedIndex, call->Call.HostMode});
    }
  };
  std::uint64_t number = 0;
  for (const Fed& line : lines) {
    // The time, the date and their blanks fill 20 characters, which puts the text at column 21.
    // Numbers are raised before use, so the first line is 1 and 0 is free to mean "no line" in the
    // notes.
    keep(FeedLine(assembler, line.Kind, "10:15:02  14-03-95  " + line.Text, ++number));
  }
  // An "Elapsed Online" line before any "Online" becomes a call only if it is the last line, which
  // is known only here.
  keep(FinishLog(assembler, number));
  return result;
}

// The label with its blanks is 18 characters long, so the value starts at column 39; the phone and
// speed lines keep the same width.
const Fed kConnected{Marker::ConnectedWith, "Connected With  : SAMPLE BBS"};
const Fed kPhone{Marker::PhoneNumber, "++ Phone Number : 555-0100"};
const Fed kSpeed{Marker::CommSpeed, "++ Comm Speed   : 2400-N81"};
const Fed kOnline{Marker::Online, "Online"};
// 26 * 60 + 26 = 1586 seconds, the figure most cases below expect.
const Fed kElapsed{Marker::ElapsedOnline, "Elapsed Online 00:26:26"};
const Fed kShortElapsed{Marker::ElapsedOnline, "Elapsed Online 00:01:00"};
const Fed kStarted{Marker::HostStarted, "********** HOST STARTED **********"};
const Fed kEnded{Marker::HostEnded, "*********** HOST ENDED ***********"};

TEST(CallAssembler, ClassifiedLinesInCompletedCallsOut) {
  struct Case {
    const char* What;
    std::vector<Fed> Lines;
    bool HostSessions;
    std::vector<Call> Calls;
  };
  // Each case lists its lines, the host session option and the calls expected in order. In "a cut
  // call takes the next one's time" the first "Online" never gets its "Elapsed Online"; the name
  // line and the "Online" after it change nothing, so one call comes out, with the first name and
  // the later 60 seconds.
  const Case cases[] = {
      {"the two stretches",
       {kConnected, kPhone, kSpeed, kOnline, kElapsed},
       false,
       {{"SAMPLE BBS", "555-0100", 1586, 3, false}}},
      {"fields after Online belong to no call",
       {kOnline, kConnected, kSpeed, kShortElapsed, kOnline, kElapsed},
       false,
       {{"", "", 60, 0, false}, {"", "", 1586, 0, false}}},
      {"a call starts with nothing gathered",
       {kConnected, kSpeed, kOnline, kElapsed, kOnline, kElapsed},
       false,
       {{"SAMPLE BBS", "", 1586, 3, false}, {"", "", 1586, 0, false}}},
      {"an Elapsed Online before Online at the end of the log",
       {kConnected, kSpeed, kElapsed},
       false,
       {{"SAMPLE BBS", "", 1586, 3, false}}},
      {"an Elapsed Online before Online, not last", {kConnected, kElapsed, kOnline}, false, {}},
      {"a call cut off by the end", {kConnected, kOnline}, false, {}},
      {"a cut call takes the next one's time",
       {kConnected, kOnline, kConnected, kOnline, kShortElapsed},
       false,
       {{"SAMPLE BBS", "", 60, 0, false}}},
      {"HOST STARTED while online", {kOnline, kStarted, kElapsed}, false, {{"", "", 1586, 0, true}}},
      {"a host session, without the option",
       {kStarted, kOnline, kElapsed, kEnded},
       false,
       {{"", "", 1586, 0, false}}},
      {"a host session",
       {kStarted, kOnline, kElapsed, kOnline, kShortElapsed, kEnded, kOnline, kElapsed},
       true,
       {{"", "", 1586, 0, true}, {"", "", 60, 0, true}, {"", "", 1586, 0, false}}},
      {"HOST ENDED while online ends the session",
       {kStarted, kOnline, kEnded, kShortElapsed, kConnected, kOnline, kElapsed},
       true,
       {{"", "", 60, 0, true}, {"SAMPLE BBS", "", 1586, 0, false}}},
      {"a dial-out ends a session left without HOST ENDED",
       {kStarted, kOnline, kShortElapsed, kConnected, kOnline, kElapsed},
       true,
       {{"", "", 60, 0, true}, {"SAMPLE BBS", "", 1586, 0, false}}},
      {"the end of the log completes no host call",
       {kStarted, kConnected, kElapsed},
       true,
       {{"SAMPLE BBS", "", 1586, 0, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Assemble(c.Lines, c.HostSessions).Calls, c.Calls) << c.What;
  }
}

TEST(CallAssembler, TheNotesOfCutCallsAndHostSessions) {
  const Assembled cut = Assemble({kConnected, kOnline, kOnline, kConnected, kShortElapsed, kOnline, kOnline});
  ASSERT_EQ(cut.Notes.CutCalls.Count, 2u);  // once per call, however often it is cut
  EXPECT_EQ(cut.Notes.CutCalls.Items[0].OnlineLine, 2u);
  EXPECT_EQ(cut.Notes.CutCalls.Items[0].NextLine, 3u);
  EXPECT_EQ(cut.Notes.CutCalls.Items[0].Name.View(), "SAMPLE BBS");
  EXPECT_EQ(cut.Notes.CutCalls.Items[1].OnlineLine, 6u);
  EXPECT_EQ(cut.Notes.CutCalls.Items[1].Name.View(), "");
  // The first HOST STARTED outside a call is noted; one within a call is not.
  EXPECT_EQ(Assemble({kOnline, kStarted, kElapsed, kStarted, kStarted}).Notes.HostStartedLine, 4u);
  // 0 stands for no such line: the only HOST STARTED came during a call.
  EXPECT_EQ(Assemble({kOnline, kStarted, kElapsed}).Notes.HostStartedLine, 0u);
  // Host sessions without their HOST ENDED, with --host-sessions: ended by a dial-out, or by the end.
  const Assembled unended =
      Assemble({kStarted, kOnline, kElapsed, kConnected, kStarted, kEnded, kStarted}, true);
  ASSERT_EQ(unended.Notes.UnendedSessions.Count, 2u);
  EXPECT_EQ(unended.Notes.UnendedSessions.Items[0].StartedLine, 1u);
  EXPECT_EQ(unended.Notes.UnendedSessions.Items[0].EndedLine, 4u);
  EXPECT_EQ(unended.Notes.UnendedSessions.Items[1].StartedLine, 7u);
  EXPECT_EQ(unended.Notes.UnendedSessions.Items[1].EndedLine, 0u);
  EXPECT_EQ(Assemble({kStarted, kOnline, kElapsed, kConnected}).Notes.UnendedSessions.Count, 0u);  // without
}

TEST(CallAssembler, TheFactsOfTheListOfCalls) {
  static const LogLayout layout;
  CallNotes notes;
  CallAssembler assembler = StartAssembling(layout, false, true, notes);
  FeedLine(assembler, Marker::CommSpeed, "10:15:02  14-03-95  ++ Comm Speed   : 14400-N81", 1);
  FeedLine(assembler, Marker::Online, "20:06:21  14-03-95  Online", 2);
  const AssembledCall* call =
      FeedLine(assembler, Marker::ElapsedOnline, "20:36:53  15-03-95  Elapsed Online 00:30:32", 3);
  ASSERT_NE(call, nullptr);
  // 14400 is not among the speeds with an index of their own, so it counts as 0, while SpeedText
  // still keeps what the log wrote.
  EXPECT_EQ(call->SpeedIndex, 0);
  EXPECT_EQ(call->Facts.SpeedText.View(), "14400");
  EXPECT_TRUE(call->Facts.OnlineDated);
  // The two lines bear different dates; the call takes that of its "Online" line.
  EXPECT_EQ(call->Facts.OnlineDate, DateTextToPacked("14-03-95"));
  EXPECT_EQ(call->Facts.OnlineTime.View(), "20:06:21");
  // Read from the text 00:30:32, 30 * 60 + 32, and not from the clock times and dates of the two
  // lines, which lie more than a day apart.
  EXPECT_EQ(call->Call.Seconds, 1832);
}

// The moment a rate plan charges a call from: its "Online" line's, the last one where the call ran into the
// next (the time counted is that one's), or its "Elapsed Online" line's less its time online where it has
// no "Online" line; none for a date that is no day.
TEST(CallAssembler, TheMomentOfACall) {
  static const LogLayout layout;
  // Widened before multiplying, since 25 days in milliseconds already exceed a signed 32-bit
  // number.
  const auto moment = [](int year, unsigned month, unsigned day, unsigned seconds) {
    return std::int64_t{DaysFromCivil(year, month, day)} * kMillisecondsPerDay + std::int64_t{seconds} * 1000;
  };
  CallNotes notes;
  CallAssembler assembler = StartAssembling(layout, false, false, notes, true);
  FeedLine(assembler, Marker::Online, "20:00:00  14-03-95  Online", 1);
  FeedLine(assembler, Marker::ConnectedWith, "20:29:00  14-03-95  Connected With  : NEXT BBS", 2);
  FeedLine(assembler, Marker::Online, "20:30:00  14-03-95  Online", 3);
  const AssembledCall* cut =
      FeedLine(assembler, Marker::ElapsedOnline, "20:40:00  14-03-95  Elapsed Online 00:10:00", 4);
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->Facts.MomentKnown);
  EXPECT_EQ(cut->Facts.MomentMs, moment(1995, 3, 14, 20 * 3600 + 30 * 60));
  FeedLine(assembler, Marker::Online, "10:00:00  31-02-95  Online", 5);
  const AssembledCall* no_day =
      FeedLine(assembler, Marker::ElapsedOnline, "10:01:00  31-02-95  Elapsed Online 00:01:00", 6);
  ASSERT_NE(no_day, nullptr);
  // The call is still completed; a date such as 31 February only leaves its moment unknown.
  EXPECT_FALSE(no_day->Facts.MomentKnown);
  FeedLine(assembler, Marker::ElapsedOnline, "10:05:00  15-03-95  Elapsed Online 00:05:00", 7);
  // With no "Online" line the moment is worked back from the end: 10:05:00 less 00:05:00 gives
  // 10:00:00. The unknown moment of the call before does not carry over.
  const AssembledCall* last = FinishLog(assembler, 7);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->Facts.MomentKnown);
  EXPECT_EQ(last->Facts.MomentMs, moment(1995, 3, 15, 10 * 3600));
}

TEST(SpeedIndexOf, OnlyTheExactSpeedBeforeTheDash) {
  // Indexes 1 to 7 follow the speeds upwards, and 0 takes everything else. The dash is required,
  // so "9600" alone gives 0, and the first one ends the speed, so "240-0-N81" is read as 240.
  const std::pair<const char*, int> cases[] = {
      {"300-N81", 1},   {"1200-E71", 2},  {"2400-N81", 3},  {"4800-N81", 4},
      {"9600-N81", 5},  {"19200-N81", 6}, {"38400-N81", 7}, {"9600", 0},
      {"14400-N81", 0}, {" 2400-N81", 0}, {"", 0},          {"-N81", 0},
      {"2400-", 3},     {"24000-N81", 0}, {"240-0-N81", 0}, {"300", 0},
  };
  for (const auto& [text, index] : cases) {
    EXPECT_EQ(SpeedIndexOf(text), index) << text;
  }
}

TEST(CallAssembler, NotesOfALaterPartMergeAfterThoseBefore) {
  CallNotes before;
  Add(before.CutCalls, {2, 3, FixedText<kNameCapacity>("A")});
  Add(before.CutCalls, {5, 6, {}});
  CallNotes later;
  Add(later.CutCalls, {1, 4, FixedText<kNameCapacity>("B")});
  Add(later.CutCalls, {7, 8, {}});
  Add(later.UnendedSessions, {3, 0});
  later.HostStartedLine = 3;
  later.OnlineAtEndLine = 9;
  later.OnlineAtEndName.Assign("C");
  later.QModem45Lines = true;
  MergeNotes(before, later, 100);
  ASSERT_EQ(before.CutCalls.Count, 4u);  // all counted, the first three kept
  EXPECT_EQ(before.CutCalls.Items[2], (CutCall{101, 104, FixedText<kNameCapacity>("B")}));
  // Two and two make four cut calls, of which three have room, so one is counted without its
  // details.
  EXPECT_EQ(NotKept(before.CutCalls), 1u);
  ASSERT_EQ(before.UnendedSessions.Count, 1u);
  EXPECT_EQ(before.UnendedSessions.Items[0], (UnendedSession{103, 0}));  // the end of the log stays 0
  EXPECT_EQ(before.HostStartedLine, 103u);
  EXPECT_EQ(before.OnlineAtEndLine, 109u);
  EXPECT_EQ(before.OnlineAtEndName.View(), "C");
  EXPECT_TRUE(before.QModem45Lines);
  CallNotes earlier;
  earlier.HostStartedLine = 1;
  MergeNotes(earlier, later, 100);
  EXPECT_EQ(earlier.HostStartedLine, 1u);  // the first stays the earlier part's
}

// The time of an "Online" line read as hh:mm:ss: a place that holds no digit, or no time of day, leaves the
// moment unknown.
TEST(CallAssembler, TheTimeOfTheMoment) {
  static const LogLayout layout;
  // Expected seconds since midnight, with -1 for an unknown moment. Midnight is a valid 0, which
  // is why the checks below ask for >= 0 and not for a nonzero value.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"20:06:21", 20 * 3600 + 6 * 60 + 21},
      {"00:00:00", 0},
      {"23:59:59", 86399},
      {"2O:06:21", -1},  // a letter O
      {"20:06:2/", -1},  // the character before "0"
      {"20:06:2:", -1},  // the character after "9"
      {"20:06:2\xB9", -1},
      {"24:00:00", -1},
      {"99:99:99", -1},
  };
  for (const auto& [time, seconds] : cases) {
    CallNotes notes;
    CallAssembler assembler = StartAssembling(layout, false, false, notes, true);
    FeedLine(assembler, Marker::Online, std::string(time) + "  14-03-95  Online", 1);
    const AssembledCall* call =
        FeedLine(assembler, Marker::ElapsedOnline, "20:40:00  14-03-95  Elapsed Online 00:10:00", 2);
    // A bad time costs the call only its moment; the call itself must still come out.
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Facts.MomentKnown, seconds >= 0) << time;
    if (seconds >= 0) {
      EXPECT_EQ(call->Facts.MomentMs,
                std::int64_t{DaysFromCivil(1995, 3, 14)} * kMillisecondsPerDay + std::int64_t{seconds} * 1000)
          << time;
    }
  }
}

}  // namespace
}  // namespace foncal
