// The input is the bytes of a file, read in blocks of the size its first byte chooses, from 16 bytes to
// 256 KiB, so that lines cross the edges of blocks at every offset: every line must come out as the reading
// rules say (tests/support/reference_lines.h), and the whole pass must run on the same bytes. The bytes are
// read from memory; when they are more than a small file holds, they are also written to a file and read
// back by name, ahead on the reader thread, as a large log is.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "charging/tariff_file.h"
#include "harness.h"
#include "log/call_parser.h"
#include "platform/text_file.h"
#include "support/reference_lines.h"

namespace {

// Sixteen sizes in every octave: 16 to 31 bytes one by one, then 32 to 62 by twos, and so on; every byte
// from 224 on gives the full block of a real run.
std::size_t BlockSizeOf(std::uint8_t byte) {
  const std::size_t size = (std::size_t{16} + byte % 16u) << (byte / 16u);
  return std::min(size, foncal::kDefaultBlockSize);
}

// Whether a line starts before the edge of the first block of the full size and goes on after it, so that
// the reader must gather it across the two blocks.
bool LineAcrossAFullBlock(std::string_view bytes, std::size_t block) {
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  if (block != foncal::kDefaultBlockSize || end <= block) {
    return false;
  }
  const char last = bytes[block - 1];
  return last != '\r' && !(last == '\n' && bytes[block - 2] == '\r');
}

// Called for each input with such a line. Not inlined, so that the fuzz run's coverage can tell that the
// run had one: its hit count.
volatile std::size_t lines_across_full_blocks = 0;
[[gnu::noinline]] void CountLineAcrossAFullBlock() {
  lines_across_full_blocks = lines_across_full_blocks + 1;
}

// Every line of the file, in order, as the reference reads the bytes.
void ExpectTheReferenceLines(foncal::TextFile& file, const std::vector<std::string>& expected) {
  foncal::LineReader reader = foncal::ReadLines(file);
  std::size_t count = 0;
  while (!AtEnd(reader)) {
    const std::string_view line = foncal::ReadLine(reader);
    if (count >= expected.size() || line != expected[count]) {
      std::abort();
    }
    ++count;
  }
  if (count != expected.size() || !foncal::ReadLine(reader).empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal;
  if (size == 0) {
    return 0;
  }
  const std::size_t block = BlockSizeOf(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto expected = testing_support::ReferenceLines(bytes);
  if (LineAcrossAFullBlock(bytes, block)) {
    CountLineAcrossAFullBlock();
  }

  TextFile file;
  file.BlockSize = block;
  OpenTextMemory(file, bytes, "log");
  ExpectTheReferenceLines(file, expected);

  // By name, read ahead, where the file is large enough for that.
  if (bytes.size() > 64 * 1024 && bytes.size() > block) {
    fuzzing::WriteFile("large.log", bytes);
    TextFile large;
    large.BlockSize = block;
    if (!OpenTextFile(large, fuzzing::Workspace() + "/large.log", "large.log") || !large.AheadPending) {
      std::abort();
    }
    ExpectTheReferenceLines(large, expected);
    CloseTextFile(large);
    fuzzing::RemoveFile("large.log");
  }

  // The pass over the same bytes in the same blocks, in the default layout and in another one.
  TariffState tariffs;
  for (const bool pictured : {false, true}) {
    TextFile log;
    log.BlockSize = block;
    OpenTextMemory(log, bytes, "log");
    PassOptions options;
    if (pictured) {
      options.Layout = MakeLogLayout(*ReadDatePicture("mm/dd/yyyy"), 10);
      options.HostSessions = true;
    }
    const PassResult result = ParseLog(log, tariffs, options);
    if (result.Bbs.BbsCount > kLastSlot) {
      std::abort();
    }
  }
  return 0;
}
