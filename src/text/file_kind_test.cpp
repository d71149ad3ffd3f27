#include "text/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace foncal {
namespace {

TEST(KindOfFile, SignaturesAndBytesNoTextHolds) {
  const std::string log = "10:15:02  14-03-95  Connected With  : SAMPLE BBS\r\n";
  const std::pair<std::string, FileKind> cases[] = {
      {log, FileKind::Text},
      {"", FileKind::Text},
      {std::string("\x1F\x8B\x08\x00", 4) + log, FileKind::Gzip},
      {"BZh91AY&SY" + log, FileKind::Bzip2},
      {std::string("\xFD"
                   "7zXZ\x00\x00",
                   7),
       FileKind::Xz},
      {"\x28\xB5\x2F\xFD" + log, FileKind::Zstd},
      {"PK\x03\x04" + log, FileKind::Zip},
      {std::string("\x1F\x9D\x90", 3) + log, FileKind::Compress},
      {std::string("\x2A\x9C-lh5-", 7) + log, FileKind::Lha},
      {std::string("\x2A\x9C-lz4-", 7) + log, FileKind::Lha},
      // "-lh" two bytes in but no method after it: a text.
      {"  -lhx " + log, FileKind::Text},
      {std::string(4096, '\0'), FileKind::Binary},
      // A log with some NULs, ESCs of a BBS name and a Ctrl-Z at its end is still text.
      {log + std::string(8, '\0') + "\x1B[2J" + log + log + "\x1A", FileKind::Text},
      // A quarter of control bytes is still text; more is not.
      {std::string(25, '\x01') + std::string(75, 'a'), FileKind::Text},
      {std::string(26, '\x01') + std::string(74, 'a'), FileKind::Binary},
  };
  for (const auto& [bytes, kind] : cases) {
    EXPECT_EQ(KindOfFile(bytes), kind) << bytes.substr(0, 8);
  }
  EXPECT_EQ(DecompressingCommand(FileKind::Gzip), "zcat");
  EXPECT_EQ(DecompressingCommand(FileKind::Text), "");
}

TEST(ShellWord, QuotedWhereAShellWouldSplitOrExpand) {
  EXPECT_EQ(ShellWord("QMODEM.LOG.gz"), "QMODEM.LOG.gz");
  EXPECT_EQ(ShellWord("/home/sysop/old-logs/q_1.log"), "/home/sysop/old-logs/q_1.log");
  EXPECT_EQ(ShellWord("my logs/q.log"), "'my logs/q.log'");
  EXPECT_EQ(ShellWord("it's.log"), "'it'\\''s.log'");
  EXPECT_EQ(ShellWord("$HOME"), "'$HOME'");
}

}  // namespace
}  // namespace foncal
