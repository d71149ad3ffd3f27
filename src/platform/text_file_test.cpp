#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/reference_lines.h"

namespace foncal {
namespace {

// All lines of the bytes, read as the log is read: test for the end, then read one line.
std::vector<std::string> Lines(const std::string& bytes, std::size_t block_size) {
  TextFile file;
  file.BlockSize = block_size;
  OpenTextMemory(file, bytes, "test");
  LineReader reader = ReadLines(file);
  std::vector<std::string> lines;
  while (!AtEnd(reader)) {
    lines.emplace_back(ReadLine(reader));
  }
  EXPECT_EQ(ReadLine(reader), "");  // past the end nothing more comes
  return lines;
}

class LineRules : public testing::TestWithParam<std::size_t> {};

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
      {"a\nb\nc\n", {"a\nb\nc\n"}},        // LF alone does not end a line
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
    EXPECT_EQ(Lines(c.bytes, GetParam()), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_P(LineRules, AViewStaysValidUntilTheNextRead) {
  TextFile file;
  file.BlockSize = GetParam();
  const std::string bytes = "first line\r\nsecond\r\n";
  OpenTextMemory(file, bytes, "test");
  LineReader reader = ReadLines(file);
  const std::string_view first = ReadLine(reader);
  EXPECT_FALSE(AtEnd(reader));
  EXPECT_EQ(first, "first line");
}

// Every line end, Ctrl-Z and 255-character cut met across the edge of a block, and in one large block.
INSTANTIATE_TEST_SUITE_P(BlockSizes, LineRules, testing::Values(1, 2, 3, 5, 8, 256, kDefaultBlockSize));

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

TEST(CarriageReturnBits, EveryScanFindsWhatTheBytewiseOneFinds) {
  std::uint32_t seed = 4711;
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<char> bytes(kScanWidth * 4);
  for (int round = 0; round < 2000; ++round) {
    for (char& c : bytes) {
      const std::uint32_t r = next() >> 24;
      c = r < 40 ? '\r' : static_cast<char>(r);  // every byte value, CR often
    }
    for (std::size_t at = 0; at + kScanWidth <= bytes.size(); at += 1 + next() % 7) {
      const std::uint64_t expected = PortableCarriageReturnBits(bytes.data() + at);
      EXPECT_EQ(CarriageReturnBits(bytes.data() + at), expected);
#if defined(__SSE2__)
      EXPECT_EQ(Sse2CarriageReturnBits(bytes.data() + at), expected);
#endif
    }
  }
  std::vector<char> all(kScanWidth, '\r');
  EXPECT_EQ(CarriageReturnBits(all.data()), ~std::uint64_t{0});
}

TEST(TextFile, TheReadBlockStartsOnAPage) {
  TextFile file;
  OpenTextMemory(file, "a\r\n", "test");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.Block.get()) % kBlockAlignment, 0u);
}

TEST(TextFile, ADirectoryDoesNotOpen) {
  TextFile file;
  EXPECT_FALSE(OpenTextFile(file, "/", "/"));
  EXPECT_FALSE(OpenTextFile(file, "/no/such/file", "x"));
}

}  // namespace
}  // namespace foncal
