/*
 * Checks that a scrambled banner line hides its text yet prints plain, and that the checksum
 * notices small changes and does not depend on how the data is split.
 */
#include "frame/banner.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/checksum.h"

namespace foncal {
namespace {

TEST(Banner, StoredScrambledAndPrintedPlain) {
  constexpr auto stored = ScrambleBannerLine(0xF0, 0x37, "Hi \xDB!");
  // Skips the offset and step characters; the text itself is 5 long.
  EXPECT_EQ(std::string(stored.data() + 2, 5).find("Hi"), std::string::npos);
  std::string bytes;
  Output out;
  out.Capture = &bytes;
  PrintBanner(out, {stored.data(), stored.size()});
  PrintBanner(out, {kBannerLine1.data(), kBannerLine1.size()});
  Flush(out);
  EXPECT_EQ(bytes, "Hi \xDB!\r\nFONCAL 1.0.0 - What your BBS calls cost\r\n");
}

TEST(Checksum, OneChangedByteChangesTheSum) {
  const std::string data = "The program file, byte by byte.";
  const std::uint64_t sum = Checksum(data);
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::string damaged = data;
    // Flipping one bit guarantees a different byte, whatever the character was.
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_NE(Checksum(damaged), sum) << i;
  }
  EXPECT_NE(Checksum(data + '\0'), sum);  // the length counts
  // The two pieces join to exactly the same text as data.
  ChecksumState pieces;
  ChecksumUpdate(pieces, "The program file,");
  ChecksumUpdate(pieces, " byte by byte.");
  EXPECT_EQ(ChecksumFinish(pieces), sum);
}

}  // namespace
}  // namespace foncal
