#include "frame/banner.h"

#include <string>

#include "platform/checksum.h"

namespace foncal {
namespace {

constexpr std::uint64_t BannerChecksum(std::string_view line1, std::string_view line2) {
  ChecksumState state;
  ChecksumUpdate(state, line1);
  ChecksumUpdate(state, line2);
  return ChecksumFinish(state);
}

constexpr std::string_view View(const auto& stored) {
  return {stored.data(), stored.size()};
}

// Made when the program is compiled.
constexpr std::uint64_t kBannerChecksum = BannerChecksum(View(kBannerLine1), View(kBannerLine2));

// The stored bytes as the program file holds them now: read through volatile, so that the compiler cannot
// answer from the constants it compiled in.
std::string StoredBytes(const auto& stored) {
  std::string bytes(stored.size(), '\0');
  const volatile char* source = stored.data();
  for (std::size_t i = 0; i < stored.size(); ++i) {
    bytes[i] = source[i];
  }
  return bytes;
}

}  // namespace

void PrintBanner(Output& out, std::string_view stored_line) {
  const auto offset = static_cast<unsigned char>(stored_line[0]);
  const auto step = static_cast<unsigned char>(stored_line[1]);
  std::string line;
  for (std::size_t k = 1; k + 1 < stored_line.size(); ++k) {
    line += static_cast<char>((static_cast<unsigned char>(stored_line[k + 1]) - offset - step * k) % 256);
  }
  WriteLine(out, line);
}

bool BannerIsIntact() {
  return BannerChecksum(StoredBytes(kBannerLine1), StoredBytes(kBannerLine2)) == kBannerChecksum;
}

void PrintBanners(Output& out) {
  PrintBanner(out, {kBannerLine1.data(), kBannerLine1.size()});
  PrintBanner(out, {kBannerLine2.data(), kBannerLine2.size()});
}

}  // namespace foncal
