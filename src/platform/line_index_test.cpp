#include "platform/line_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace foncal {
namespace {

std::vector<std::uint32_t> ByteByByte(const std::string& bytes, std::size_t count) {
  std::vector<std::uint32_t> places;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == '\r') {
      places.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return places;
}

// Every indexer this processor runs finds the CRs a byte-by-byte look finds, at every count: bits past the
// count are never taken, runs of CRs fill more than the four places written at once, and bytes that differ
// from a CR in one bit only are no CR.
TEST(IndexCarriageReturns, EveryIndexerFindsWhatALookAtEachByteFinds) {
  std::uint32_t seed = 4711;
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  std::string bytes(1024 + kScanWidth, '\0');
  std::vector<std::uint32_t> index(bytes.size() + kIndexSlack);
  int indexers = 0;
  for (const NamedIndexer* indexer = AvailableIndexers(); indexer->Index != nullptr; ++indexer, ++indexers) {
    for (int round = 0; round < 300; ++round) {
      const std::uint32_t crs = next() % 256;  // from no CR to nothing but CRs
      for (char& c : bytes) {
        const std::uint32_t r = next() >> 24;
        c = r < crs ? '\r' : static_cast<char>('\r' ^ (1u << (r % 8)));
      }
      const std::size_t count = next() % 1025;
      const std::size_t found = indexer->Index(bytes.data(), count, index.data());
      const std::vector<std::uint32_t> expected = ByteByByte(bytes, count);
      ASSERT_EQ(std::vector<std::uint32_t>(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(found)),
                expected)
          << indexer->Name << ", round " << round << ", count " << count;
    }
  }
  EXPECT_GE(indexers, 1);
}

TEST(IndexBlock, TheFileEndsAtTheFirstCtrlZ) {
  std::string bytes =
      "a\r\nb\x1A"
      "c\r\nd\n";
  bytes.resize(bytes.size() + kScanWidth);
  std::vector<std::uint32_t> index(bytes.size() + kIndexSlack);
  const BlockLines lines = IndexBlock(bytes.data(), 10, index.data(), true);
  EXPECT_EQ(lines.End, 4u);
  EXPECT_TRUE(lines.CtrlZ);
  EXPECT_EQ(lines.CrCount, 1u);
  EXPECT_TRUE(lines.LineFeed);
  EXPECT_FALSE(IndexBlock(bytes.data(), 10, index.data(), false).LineFeed);   // not looked for
  std::string two_crs = std::string("\r\r") + std::string(kScanWidth, '\0');  // the room for a scan
  EXPECT_FALSE(IndexBlock(two_crs.data(), 2, index.data(), true).CtrlZ);
}

}  // namespace
}  // namespace foncal
