/*
 * Restores the banner lines from their stored form and writes them in order.
 */
#include "frame/banner.h"

#include <string>

namespace foncal {
void PrintBanner(Output& out, std::string_view stored_line) {
  const auto offset = static_cast<unsigned char>(stored_line[0]);
  const auto step = static_cast<unsigned char>(stored_line[1]);
  std::string line;
  for (std::size_t k = 1; k + 1 < stored_line.size(); ++k) {
    // The subtraction may wrap below 0 in unsigned arithmetic, but 256 divides the range, so the
    // remainder holds: 177 - 90 - 17 * 1 = 70, "F".
    line += static_cast<char>((static_cast<unsigned char>(stored_line[k + 1]) - offset - step * k) % 256);
  }
  WriteLine(out, line);
}

void PrintBanners(Output& out) {
  PrintBanner(out, {kBannerLine1.data(), kBannerLine1.size()});
  PrintBanner(out, {kBannerLine2.data(), kBannerLine2.size()});
}

}  // namespace foncal
