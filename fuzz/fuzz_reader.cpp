// The input is the bytes of a file, read from memory in blocks of the size its first byte chooses, from 16
// bytes to 256 KiB, so that lines cross the edges of blocks at every offset: every line must come out as the
// reading rules say (tests/support/reference_lines.h), and the whole pass must run on the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "charging/tariff_file.h"
#include "log/call_parser.h"
#include "platform/text_file.h"
#include "support/reference_lines.h"

namespace {

std::size_t BlockSizeOf(std::uint8_t byte) {
  // 16 to 255 bytes one by one, then 256 bytes to 256 KiB by powers of two.
  return byte < 240 ? std::size_t{16} + byte : std::size_t{256} << std::min<unsigned>(byte - 240u, 10u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal;
  if (size == 0) {
    return 0;
  }
  const std::size_t block = BlockSizeOf(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  TextFile file;
  file.BlockSize = block;
  OpenTextMemory(file, bytes, "log");
  LineReader reader = ReadLines(file);
  const auto expected = testing_support::ReferenceLines(bytes);
  std::size_t count = 0;
  while (!AtEnd(reader)) {
    const std::string_view line = ReadLine(reader);
    if (count >= expected.size() || line != expected[count]) {
      std::abort();
    }
    ++count;
  }
  if (count != expected.size() || !ReadLine(reader).empty()) {
    std::abort();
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
