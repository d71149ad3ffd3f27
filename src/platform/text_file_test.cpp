#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "support/fixture.h"
#include "support/reference_lines.h"

namespace foncal {
namespace {

// Where the bytes are read from: memory, a file read on the one thread, a file read ahead on a thread
// of its own (as a large log is), or a file given as standard input (`foncal - < log`).
enum class Source { Memory, File, FileReadAhead, StandardInput };

#if !defined(_WIN32)
// Opens the file as the program's standard input would be, from `offset` on: descriptor 0 is the file for
// the time of the open, and the file keeps a descriptor of its own.
bool OpenAsStandardInput(TextFile& file, const std::string& path, off_t offset) {
  const int saved = ::dup(0);
  const int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0) << path;
  EXPECT_EQ(::lseek(fd, offset, SEEK_SET), offset);
  ::dup2(fd, 0);
  ::close(fd);
  const bool opened = OpenTextStandardInput(file, "-");
  ::dup2(saved, 0);
  ::close(saved);
  return opened;
}
#endif

void Open(TextFile& file, const std::string& bytes, std::size_t block_size, Source source,
          const testing_support::TempDir& dir) {
  file.BlockSize = block_size;
  if (source == Source::Memory) {
    OpenTextMemory(file, bytes, "test");
    return;
  }
  dir.Write("log", bytes);
#if !defined(_WIN32)
  if (source == Source::StandardInput) {
    ASSERT_TRUE(OpenAsStandardInput(file, dir.File("log"), 0));
    return;
  }
#endif
  file.MayReadAhead = source == Source::FileReadAhead;
  ASSERT_TRUE(OpenTextFile(file, dir.File("log"), "test"));
  // A file larger than its block, or than a small file's 64 KiB where the block is larger, is read ahead
  // when it may be, by a thread that starts with its first block.
  EXPECT_EQ(file.AheadPending, file.MayReadAhead && bytes.size() > std::min<std::size_t>(block_size, 65536));
  EXPECT_EQ(file.Ahead, nullptr);
}

// All lines of the bytes, read as the log is read: test for the end, then read one line.
std::vector<std::string> Lines(const std::string& bytes, std::size_t block_size,
                               Source source = Source::Memory) {
  const testing_support::TempDir dir;
  TextFile file;
  Open(file, bytes, block_size, source, dir);
  LineReader reader = ReadLines(file);
  std::vector<std::string> lines;
  while (!AtEnd(reader)) {
    lines.emplace_back(ReadLine(reader));
  }
  EXPECT_EQ(ReadLine(reader), "");  // past the end nothing more comes
  return lines;
}

class LineRules : public testing::TestWithParam<std::tuple<std::size_t, Source>> {
 protected:
  std::size_t Block() const { return std::get<0>(GetParam()); }
  Source From() const { return std::get<1>(GetParam()); }
};

TEST_P(LineRules, LineEndsAndTheEndOfTheFile) {
  using Lines_ = std::vector<std::string>;
  const std::string long_line(300, 'x');
  struct Case {
    std::string bytes;
    Lines_ lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},          // a final CR LF leaves the file at its end
      {"a\r\nb", {"a", "b"}},              // the physical end ends the last line
      {"abcdef\r\ngh", {"abcdef", "gh"}},  // in 8-byte blocks "gh" lies over the first block's CR
      {"a\rb\r", {"a", "b"}},              // CR alone ends a line
      {"a\r\r\nb", {"a", "", "b"}},        // only one LF after a CR is skipped
      {"a\r\n\nb\r\n", {"a", "\nb"}},      // a second LF belongs to the next line
      {"a\r\nb\nc\n", {"a", "b\nc\n"}},    // LF alone does not end a line of CR line ends
      {"a\nb\nc\n", {"a", "b", "c"}},      // LF line ends: no CR, and a LF
      {"a\n\nb", {"a", "", "b"}},          //
      {"\r", {""}},                        // one empty line
      {"\r\n", {""}},                      //
      {"a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},  // Ctrl-Z ends the file
      {"\x1A"
       "a\r\n",
       {}},                  //
      {"a\r\n\x1A", {"a"}},  // at the end as soon as the next character is Ctrl-Z
      {"a\r\x1A", {"a"}},    //
      {long_line + "\r\nb\r\n", {long_line.substr(0, 255), "b"}},
      {long_line, {long_line.substr(0, 255)}},
      {std::string(255, 'y') + "\r\n", {std::string(255, 'y')}},
      {std::string(256, 'y') + "\r", {std::string(255, 'y')}},
      {std::string("\0\xFF\r\n", 4), {std::string("\0\xFF", 2)}},  // every byte is kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(c.bytes, Block(), From()), c.lines) << testing::PrintToString(c.bytes);
  }
}

// A line is a view into the block, or into the line buffer for one that crossed an edge: valid until the
// next AtEnd or ReadLine, which may take the next block and give this one back (poisoned in debug and
// sanitizer builds). Each view is read before that call, whatever the block size: a view read after it
// would show other bytes, or AddressSanitizer's report.
TEST_P(LineRules, AViewStaysValidUntilTheNextAtEndOrReadLine) {
  const testing_support::TempDir dir;
  const std::string bytes = "first line\r\nsecond\r\n" + std::string(300, 'L') + "\r\nlast";
  TextFile file;
  Open(file, bytes, Block(), From(), dir);
  LineReader reader = ReadLines(file);
  for (const std::string& expected :
       {std::string("first line"), std::string("second"), std::string(255, 'L'), std::string("last")}) {
    ASSERT_FALSE(AtEnd(reader));
    const std::string_view line = ReadLine(reader);
    EXPECT_EQ(line, expected);
  }
  EXPECT_TRUE(AtEnd(reader));
}

// A file of LF line ends (its first 64 KiB hold no CR) that has CRs further on: a CR right before a LF is
// dropped, in a block or as the last byte of the one before; any other CR stays in its line; the 255-
// character cut is of the line without it.
TEST_P(LineRules, LineFeedEndsAndTheCarriageReturnsAfterThem) {
  const testing_support::TempDir dir;
  std::string bytes;
  for (int i = 0; bytes.size() < 64 * 1024; ++i) {
    bytes += "line " + std::to_string(i) + "\n";
  }
  const std::string tail =
      "dos\r\n\r\na\rb\n\r\rc\r\n\n" + std::string(255, 'y') + "\r\n" + std::string(300, 'z') + "\r\nend\r";
  bytes += tail;
  const std::vector<std::string> expected = testing_support::ReferenceLines(bytes);
  EXPECT_EQ(std::vector<std::string>(expected.end() - 8, expected.end()),
            (std::vector<std::string>{"dos", "", "a\rb", "\r\rc", "", std::string(255, 'y'),
                                      std::string(255, 'z'), "end\r"}));
  // Every CR at the last byte of a block of this size, and the LF after it the first of the next.
  for (std::size_t shift = 0; shift < 3; ++shift) {
    const std::string shifted = std::string(shift, 'p') + bytes;
    ASSERT_EQ(Lines(shifted, Block(), From()), testing_support::ReferenceLines(shifted)) << "shift " << shift;
  }
}

// Every line end, Ctrl-Z and 255-character cut met across the edge of a block, and in one large block.
INSTANTIATE_TEST_SUITE_P(BlockSizes, LineRules,
                         testing::Combine(testing::Values(1, 2, 3, 5, 8, 11, 12, 256, kDefaultBlockSize),
                                          testing::Values(Source::Memory, Source::File,
                                                          Source::FileReadAhead)));

using testing_support::ReferenceLines;

TEST(TextFile, RandomBytesReadAsTheRulesSayWhateverTheBlockSize) {
  std::uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 200; ++round) {
    std::string bytes(next() % 2000, '\0');
    for (char& c : bytes) {
      const std::uint32_t r = next() >> 24;
      c = r < 20 ? '\r' : r < 35 ? '\n' : r < 36 ? '\x1A' : static_cast<char>('a' + r % 26);
    }
    if (round % 3 == 0) {
      bytes.insert(next() % (bytes.size() + 1), std::string(300 + next() % 300, 'L'));  // a long line
    }
    const std::vector<std::string> expected = ReferenceLines(bytes);
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{100}, kDefaultBlockSize}) {
      ASSERT_EQ(Lines(bytes, block), expected) << "round " << round << ", block " << block;
      if (round % 10 == 0) {
        ASSERT_EQ(Lines(bytes, block, Source::FileReadAhead), expected)
            << "round " << round << ", block " << block;
      }
    }
  }
}

TEST(TextFile, TheEndRightAfterACrThatEndsABlock) {
  // A file of exactly one block that begins with a LF and ends with a bare CR: the pending LF is looked for
  // after the block, where nothing more comes, while the block's first byte is still the stale LF.
  for (const std::size_t block :
       {std::size_t{2}, std::size_t{8}, std::size_t{64}, std::size_t{100}, kDefaultBlockSize}) {
    std::string bytes(block, 'x');
    bytes.front() = '\n';
    bytes.back() = '\r';
    ASSERT_EQ(bytes.size(), block);
    EXPECT_EQ(Lines(bytes, block), ReferenceLines(bytes)) << "block " << block;
  }
}

TEST(TextFile, TheHeadKeepsTheFirstBytesWhateverTheBlockSize) {
  std::string bytes;
  for (int i = 0; bytes.size() < 2 * kHeadSize; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  for (const std::size_t block : {std::size_t{7}, std::size_t{4096}, kDefaultBlockSize}) {
    TextFile file;
    file.BlockSize = block;
    OpenTextMemory(file, bytes, "test");
    LineReader reader = ReadLines(file);
    while (!AtEnd(reader)) {
      ReadLine(reader);
    }
    EXPECT_EQ(std::string(file.Head.data(), file.HeadSize), bytes.substr(0, kHeadSize)) << "block " << block;
  }
}

TEST(TextFile, TheReadBlockStartsOnAPage) {
  TextFile file;
  OpenTextMemory(file, "a\r\n", "test");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.Block.get()) % kBlockAlignment, 0u);
}

#if !defined(_WIN32)
// A log that becomes shorter while it is read (cut by another program, or rotated in place): the read that
// finds its end too soon is a read failure, whether the file is read ahead or not, by name or as standard
// input, and whether it is cut to nothing or to within the bytes already read.
TEST(TextFile, AFileThatShrinksWhileItIsReadCannotBeRead) {
  std::string bytes;
  while (bytes.size() < 3 * 1024 * 1024) {
    bytes += "10:15:02  14-03-95  ++ Download     : NEWFILES.ZIP\r\n";
  }
  for (const Source source : {Source::File, Source::FileReadAhead, Source::StandardInput}) {
    for (const std::uintmax_t cut_to : {std::uintmax_t{0}, std::uintmax_t{2 * 1024 * 1024}}) {
      const testing_support::TempDir dir;
      TextFile file;
      Open(file, bytes, kDefaultBlockSize, source, dir);
      LineReader reader = ReadLines(file);
      ASSERT_FALSE(AtEnd(reader));
      ReadLine(reader);
      std::filesystem::resize_file(dir.File("log"), cut_to);
      try {
        while (!AtEnd(reader)) {
          ReadLine(reader);
        }
        ADD_FAILURE() << "no failure, cut to " << cut_to;
      } catch (const Failure& failure) {
        const std::string name = source == Source::StandardInput ? "-" : "test";
        const std::string error_name = source == Source::StandardInput ? "standard input" : "test";
        EXPECT_EQ(failure.Line, "The File \"" + name + "\" cannot be read.");
        EXPECT_EQ(failure.Detail, error_name + ": it became shorter while it was read");
      }
    }
  }
}

// A log that grows while it is read (QModem still appending) is read as it was when it was opened, whether
// it is read ahead or not, by name or as standard input, and its facts say by how much it grew.
TEST(TextFile, AFileThatGrowsWhileItIsReadIsReadAsItWas) {
  const std::string line = "10:15:02  14-03-95  ++ Download     : NEWFILES.ZIP";
  std::string bytes;
  while (bytes.size() < 3 * 1024 * 1024) {
    bytes += line + "\r\n";
  }
  const std::string more = "10:15:03  14-03-95  Online\r\n";
  for (const Source source : {Source::File, Source::FileReadAhead, Source::StandardInput}) {
    const testing_support::TempDir dir;
    TextFile file;
    Open(file, bytes, 64 * 1024, source, dir);
    LineReader reader = ReadLines(file);
    ASSERT_FALSE(AtEnd(reader));
    ReadLine(reader);
    std::ofstream(dir.File("log"), std::ios::app | std::ios::binary) << more;
    std::size_t lines = 1;
    while (!AtEnd(reader)) {
      EXPECT_EQ(ReadLine(reader), line);
      ++lines;
    }
    EXPECT_EQ(lines, bytes.size() / (line.size() + 2)) << static_cast<int>(source);
    EXPECT_EQ(FactsOf(file).GrewBy, static_cast<std::int64_t>(more.size())) << static_cast<int>(source);
  }
}

// Through a pipe a Ctrl-Z ends the log, and one look tells whether bytes follow it, which are not read on to
// be counted: here the Ctrl-Z ends a block read whole, and what follows comes later.
TEST(TextFile, WhatFollowsAPipesCtrlZ) {
  for (const bool more : {true, false}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
      const std::string first = std::string(64 * 1024 - 1, 'x') + "\x1A";
      EXPECT_EQ(::write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (more) {
        EXPECT_EQ(::write(ends[1], "MORE", 4), 4);
      }
      ::close(ends[1]);
    });
    TextFile file;
    ASSERT_TRUE(OpenTextFile(file, "/dev/fd/" + std::to_string(ends[0]), "test"));
    LineReader reader = ReadLines(file);
    while (!AtEnd(reader)) {
      ReadLine(reader);
    }
    writer.join();
    const FileFacts facts = FactsOf(file);
    EXPECT_EQ(facts.CtrlZAt, 64 * 1024 - 1);
    EXPECT_EQ(facts.BytesAfterCtrlZ, 0);
    EXPECT_EQ(facts.MoreAfterCtrlZ, more);
    CloseTextFile(file);
    ::close(ends[0]);
  }
}

// Standard input may start partway into a file, as after a seek: the bytes after a Ctrl-Z count from the
// Ctrl-Z to the end, the same as for the bytes from there on read by name; the part before is not the log's.
TEST(TextFile, StandardInputFromWithinAFile) {
  const testing_support::TempDir dir;
  const std::string head(172, 'h');
  const std::string log = "10:15:02  14-03-95  Online\r\n\x1A" + std::string(40, 'x');
  dir.Write("log", head + log);
  dir.Write("rest", log);
  for (const bool by_name : {false, true}) {
    TextFile file;
    ASSERT_TRUE(by_name ? OpenTextFile(file, dir.File("rest"), "rest")
                        : OpenAsStandardInput(file, dir.File("log"), static_cast<off_t>(head.size())));
    EXPECT_EQ(file.OpenSize, static_cast<std::int64_t>(log.size()));
    LineReader reader = ReadLines(file);
    std::vector<std::string> lines;
    while (!AtEnd(reader)) {
      lines.emplace_back(ReadLine(reader));
    }
    EXPECT_EQ(lines, std::vector<std::string>{"10:15:02  14-03-95  Online"}) << by_name;
    EXPECT_EQ(BytesAfterCtrlZ(file), 40) << by_name;
  }
}

// In a debug build a block given back to the reader thread is filled with 0xFE at once, so that a view
// kept past the next AtEnd or ReadLine shows it, not the line, and fails whatever test holds it.
// (AddressSanitizer, where it runs, reports such a read instead; release builds leave the block alone.)
TEST(TextFile, AViewKeptTooLongShowsThePoisonOfItsBlock) {
#if defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the fill byte is for debug builds without AddressSanitizer";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reports such a read instead";
#endif
#endif
  // Lines of 32 bytes in blocks of 1024: none crosses an edge, so each is a view into its block. The view
  // kept lies in one of the last blocks: once the file ends, all of them have been given back, and no later
  // block can refill their slots.
  const testing_support::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(10000 + i);
    bytes += "10:15:02  14-03-95  Line " + number + "\r\n";
  }
  ASSERT_EQ(bytes.size(), 3000u * 32);
  TextFile file;
  Open(file, bytes, 1024, Source::FileReadAhead, dir);
  LineReader reader = ReadLines(file);
  std::string_view kept;
  for (int i = 0; !AtEnd(reader); ++i) {
    const std::string_view line = ReadLine(reader);
    if (i == 2950) {
      kept = line;
      ASSERT_EQ(kept, "10:15:02  14-03-95  Line 12950");
    }
  }
  EXPECT_EQ(kept, std::string(30, '\xFE'));
#endif
}

// A reader thread stopped in the middle of a file, as when a failure ends the run, is joined, not left
// running (ThreadSanitizer and the test's own end would see it).
TEST(TextFile, AFileClosedInTheMiddleStopsItsReader) {
  const testing_support::TempDir dir;
  const std::string bytes(4 * kDefaultBlockSize, 'x');
  TextFile file;
  Open(file, bytes, 1024, Source::FileReadAhead, dir);
  LineReader reader = ReadLines(file);
  ASSERT_FALSE(AtEnd(reader));
  CloseTextFile(file);
  EXPECT_EQ(file.Ahead, nullptr);
}
#endif

TEST(TextFile, ADirectoryDoesNotOpen) {
  TextFile file;
  EXPECT_FALSE(OpenTextFile(file, "/", "/"));
  EXPECT_FALSE(OpenTextFile(file, "/no/such/file", "x"));
}

}  // namespace
}  // namespace foncal
