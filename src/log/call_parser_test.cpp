#include "log/call_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foncal {
namespace {

// One log line: time, date, and the text from column 21.
std::string L(const std::string& text, const char* date = "14-03-95") {
  return std::string("10:15:02  ") + date + "  " + text + "\r\n";
}
std::string Connected(const std::string& name) {
  return L("Connected With  : " + name);
}
std::string Phone(const std::string& phone) {
  return L("++ Phone Number : " + phone);
}
std::string Speed(const std::string& speed) {
  return L("++ Comm Speed   : " + speed);
}
std::string Online() {
  return L("Online");
}
std::string Elapsed(const char* time = "00:26:26") {
  return L(std::string("Elapsed Online ") + time);
}
std::string HostStarted() {
  return L("********** HOST STARTED **********");
}

struct Parsed {
  BbsState bbs;
  SpeedTally speeds;
  PeriodSeen period;
};

std::string HostEnded() {
  return L("*********** HOST ENDED ***********");
}

Parsed Parse(const std::string& log, PeriodBounds bounds = {}, bool host_sessions = false) {
  TariffState tariffs;
  TextFile file;
  file.BlockSize = 7;  // lines across the edges of blocks, as in a long log
  OpenTextMemory(file, log, "log");
  PassOptions options;
  options.Period = bounds;
  options.HostSessions = host_sessions;
  const PassResult result = ParseLog(file, tariffs, options);
  return {result.Bbs, result.Speeds, result.Period};
}

std::uint64_t TotalCalls(const Parsed& p) {
  std::uint64_t calls = 0;
  for (std::size_t slot = 0; slot <= p.bbs.BbsCount; ++slot) {
    calls += p.bbs.BbsTable[slot].TimesCalled;
  }
  return calls;
}

TEST(MarkerOf, ExactCaseFromColumn21) {
  EXPECT_EQ(MarkerOf(Online().substr(0, 26)), Marker::Online);
  EXPECT_EQ(MarkerOf(Online().substr(0, 25)), Marker::None);  // too short for the whole marker
  EXPECT_EQ(MarkerOf(L("online")), Marker::None);
  EXPECT_EQ(MarkerOf(L(" Online")), Marker::None);
  EXPECT_EQ(MarkerOf(L("Elapsed Online")), Marker::ElapsedOnline);
  EXPECT_EQ(MarkerOf(L("Connected With :")), Marker::None);
  EXPECT_EQ(MarkerOf(L("++ Comm Speed   :")), Marker::CommSpeed);
  EXPECT_EQ(MarkerOf(L("********** HOST STARTED ********")), Marker::None);
}

TEST(ParseLog, TheMinimalCall) {
  const Parsed p =
      Parse(Connected("SAMPLE BBS") + Phone("555-0100") + Speed("2400-N81") + Online() + Elapsed());
  ASSERT_EQ(p.bbs.BbsCount, 2);
  const BbsRecord& slot = p.bbs.BbsTable[2];
  EXPECT_EQ(slot.Name.View(), "SAMPLE BBS");
  EXPECT_EQ(slot.Phone.View(), "555-0100");
  EXPECT_EQ(slot.Seconds, 1586);
  EXPECT_EQ(slot.TimesCalled, 1u);
  EXPECT_EQ(p.speeds.SpeedCounts[3], 1u);
  EXPECT_EQ(p.bbs.BbsTable[0].Name.View(), "Others");
  EXPECT_EQ(p.bbs.BbsTable[1].Name.View(), "HOST MODE");
}

TEST(ParseLog, AnOnlineLineWithMoreAfterItStartsTheCall) {
  // "Online" and two blanks fill the eight characters that are compared as one word.
  const Parsed p = Parse(Connected("A") + L("Online  ") + Elapsed("00:01:00") + Connected("B") +
                         L("Online Timer Started") + Elapsed("00:02:00"));
  EXPECT_EQ(TotalCalls(p), 2u);
  EXPECT_EQ(p.bbs.BbsTable[2].Seconds, 60);
  EXPECT_EQ(p.bbs.BbsTable[3].Seconds, 120);
}

TEST(ParseLog, NothingToBook) {
  for (const std::string& log : {std::string(), std::string("junk\r\n"), Online(), Connected("X") + Online(),
                                 Online() + L("some line")}) {
    const Parsed p = Parse(log);
    EXPECT_EQ(p.bbs.BbsCount, 1);
    EXPECT_EQ(TotalCalls(p), 0u);
    EXPECT_EQ(p.speeds.SpeedCounts, (std::array<std::uint64_t, kSpeedCount>{}));
  }
}

TEST(ParseLog, NamesAndPhones) {
  // No name line, or one that ends before column 39: "Others", with its speed counted.
  Parsed p = Parse(Speed("9600-N81") + Online() + Elapsed() + L("Connected With  :") + Online() + Elapsed());
  EXPECT_EQ(p.bbs.BbsTable[0].TimesCalled, 2u);
  EXPECT_EQ(p.speeds.SpeedCounts[5], 1u);
  EXPECT_EQ(p.speeds.SpeedCounts[0], 1u);

  // The second name line wins, even when it gives the empty text.
  p = Parse(Connected("FIRST") + L("Connected With  :") + Online() + Elapsed());
  EXPECT_EQ(p.bbs.BbsTable[0].TimesCalled, 1u);
  EXPECT_EQ(p.bbs.BbsCount, 1);

  // Values are untrimmed and cut to their capacity.
  p = Parse(Connected(std::string(35, 'N')) + Phone(std::string(25, '5')) + Online() + Elapsed() +
            Connected("SAMPLE BBS  ") + Online() + Elapsed() + Connected("SAMPLE BBS") + Online() +
            Elapsed());
  ASSERT_EQ(p.bbs.BbsCount, 4);
  EXPECT_EQ(p.bbs.BbsTable[2].Name.View(), std::string(28, 'N'));
  EXPECT_EQ(p.bbs.BbsTable[2].Phone.View(), std::string(19, '5'));
  EXPECT_EQ(p.bbs.BbsTable[3].Name.View(), "SAMPLE BBS  ");
  EXPECT_EQ(p.bbs.BbsTable[4].Name.View(), "SAMPLE BBS");
}

TEST(ParseLog, TheLastSpeedLineDecidesAndIsResetAfterTheCall) {
  const Parsed p = Parse(Speed("2400-N81") + Speed("9600-N81") + Online() + Elapsed() + Online() + Elapsed());
  EXPECT_EQ(p.speeds.SpeedCounts[5], 1u);
  EXPECT_EQ(p.speeds.SpeedCounts[0], 1u);
}

TEST(ParseLog, HostMode) {
  Parsed p = Parse(Connected("SAMPLE BBS") + Online() + HostStarted() + Elapsed());
  EXPECT_EQ(p.bbs.BbsTable[1].TimesCalled, 1u);
  EXPECT_EQ(p.bbs.BbsCount, 1);

  // Before "Online" the marker has no effect, and it lasts for one call only.
  p = Parse(HostStarted() + Connected("SAMPLE BBS") + Online() + Elapsed() + Online() + Elapsed());
  EXPECT_EQ(p.bbs.BbsTable[1].TimesCalled, 0u);
  EXPECT_EQ(p.bbs.BbsTable[2].TimesCalled, 1u);
  EXPECT_EQ(p.bbs.BbsTable[0].TimesCalled, 1u);
}

// With host sessions, a session ends at HOST ENDED wherever it stands: before "Online" or while a caller
// is online (the sysop leaves host mode at the keyboard). The call after it is a call made.
TEST(ParseLog, HostEndedEndsTheSession) {
  const std::string session_call = HostStarted() + Online() + Elapsed("00:01:00");
  const std::pair<const char*, std::string> cases[] = {
      {"between callers", session_call + HostEnded()},
      {"while online", HostStarted() + Online() + HostEnded() + Elapsed("00:01:00")},
  };
  for (const auto& [what, session] : cases) {
    const Parsed p = Parse(session + Connected("SAMPLE BBS") + Online() + Elapsed(), {}, true);
    EXPECT_EQ(p.bbs.BbsTable[1].TimesCalled, 1u) << what;
    EXPECT_EQ(p.bbs.BbsTable[1].Seconds, 60) << what;
    ASSERT_EQ(p.bbs.BbsCount, 2) << what;
    EXPECT_EQ(p.bbs.BbsTable[2].Name.View(), "SAMPLE BBS") << what;
    EXPECT_EQ(p.bbs.BbsTable[2].TimesCalled, 1u) << what;
  }
}

TEST(ParseLog, OnlyElapsedOnlineEndsACall) {
  // A second "Online" or a name line while online change nothing.
  const Parsed p =
      Parse(Connected("A") + Online() + Online() + Connected("B") + Elapsed("00:01:00") + Elapsed());
  ASSERT_EQ(p.bbs.BbsCount, 2);
  EXPECT_EQ(p.bbs.BbsTable[2].Name.View(), "A");
  EXPECT_EQ(p.bbs.BbsTable[2].Seconds, 60);
  // The last Elapsed line lies in the stretch before "Online" and is the log's last line: it completes a
  // call with what was gathered since the previous one, nothing.
  EXPECT_EQ(p.bbs.BbsTable[0].TimesCalled, 1u);
}

TEST(ParseLog, ElapsedBeforeOnlineIsIgnoredUnlessLast) {
  Parsed p = Parse(Connected("A") + Elapsed() + Online() + Elapsed("00:00:10"));
  EXPECT_EQ(TotalCalls(p), 1u);
  EXPECT_EQ(p.bbs.BbsTable[2].Seconds, 10);

  p = Parse(Connected("A") + Speed("300-N81") + Elapsed("00:00:05"));
  EXPECT_EQ(p.bbs.BbsTable[2].TimesCalled, 1u);
  EXPECT_EQ(p.bbs.BbsTable[2].Seconds, 5);
  EXPECT_EQ(p.speeds.SpeedCounts[1], 1u);
}

TEST(ParseLog, ACallCutOffByTheEndIsDroppedWithItsSpeed) {
  const Parsed p =
      Parse(Connected("A") + Online() + Elapsed() + Connected("B") + Speed("2400-N81") + Online());
  EXPECT_EQ(TotalCalls(p), 1u);
  EXPECT_EQ(p.speeds.SpeedCounts[3], 0u);
  EXPECT_EQ(p.speeds.SpeedCounts[0], 1u);
}

TEST(ParseLog, AShortElapsedLineGivesZeroSeconds) {
  const Parsed p = Parse(Connected("A") + Online() + L("Elapsed Online"));
  EXPECT_EQ(p.bbs.BbsTable[2].TimesCalled, 1u);
  EXPECT_EQ(p.bbs.BbsTable[2].Seconds, 0);
}

TEST(ParseLog, ATimeFieldWithANonDigitCountsAsZero) {
  const Parsed p = Parse(Connected("A") + Online() + Elapsed("00:26:2x"));
  EXPECT_EQ(p.bbs.BbsTable[2].Seconds, 26 * 60);
}

TEST(ParseLog, ALineOneCharacterShortOfAMarkerHasNone) {
  // The first block of the log is filled exactly, so that the cut-off last line stands alone in the second
  // block, over what is left of the first block's first line, "...Elapsed Online 00:01:00". In small blocks
  // it is gathered into the line buffer over the line before it, which has the missing "e" in its place.
  std::string log = Elapsed("00:01:00") + Connected("A") + Online();
  const std::string filler = L("Carrier detected, waiting");
  while (log.size() + filler.size() + 36 <= kDefaultBlockSize) {
    log += filler;
  }
  log += L(std::string(13, 'x') + "e" + std::string(kDefaultBlockSize - log.size() - 36, 'x'));
  ASSERT_EQ(log.size(), kDefaultBlockSize);
  log += "10:15:02  14-03-95  Elapsed Onlin";
  for (const std::size_t block : {kDefaultBlockSize, std::size_t{7}}) {
    Parsed parsed;
    TariffState tariffs;
    TextFile file;
    file.BlockSize = block;
    OpenTextMemory(file, log, "log");
    parsed.bbs = ParseLog(file, tariffs).Bbs;
    EXPECT_EQ(TotalCalls(parsed), 0u) << "block " << block;
  }
}

TEST(ParseLog, TheDateOfALineIsExactlyColumns11To18) {
  // The time written "1:15:02" moves the date one column to the left: the line is not dated. The next line,
  // correctly dated with the same date, still counts.
  const std::string shifted = "1:15:02  14-03-95  Online\r\n";
  PeriodBounds march14;
  march14.FirstDay = DateTextToPacked("14-03-95");
  const Parsed p = Parse(shifted + Connected("A") + Online() + Elapsed(), march14);
  EXPECT_EQ(p.bbs.BbsTable[2].Name.View(), "A");
  EXPECT_EQ(p.bbs.BbsTable[2].TimesCalled, 1u);
}

TEST(ParseLog, ThePeriodFilterHidesLines) {
  PeriodBounds march15;
  march15.FirstDay = DateTextToPacked("15-03-95");
  // "Online" on the 14th reaches the parser empty: the call is not booked.
  Parsed p = Parse(Connected("A") + Online() + L("Elapsed Online 00:01:00", "15-03-95") + Connected("B") +
                       Online() + L("Something", "16-03-95"),
                   march15);
  EXPECT_EQ(TotalCalls(p), 0u);

  // ... unless its Elapsed line is the last line of the log: the end of the log ends the stretch before
  // "Online", and a last line that ends a call completes one with what was gathered, here "Others" since no
  // name line passed the filter.
  p = Parse(Connected("A") + Online() + L("Elapsed Online 00:01:00", "15-03-95"), march15);
  EXPECT_EQ(p.bbs.BbsTable[0].TimesCalled, 1u);
  EXPECT_EQ(p.bbs.BbsTable[0].Seconds, 60);
}

}  // namespace
}  // namespace foncal
