// The two banner lines, always the first two lines of output.
//
// They are stored scrambled: a stored line is its offset character, its step character and the scrambled
// characters c1..cn, and character k prints as (ck - offset - step * k) mod 256.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/output.h"

namespace foncal {

template <std::size_t N>
constexpr std::array<char, N + 1> ScrambleBannerLine(unsigned char offset, unsigned char step,
                                                     const char (&plain)[N]) {
  std::array<char, N + 1> stored{};  // N - 1 characters, the offset and the step
  stored[0] = static_cast<char>(offset);
  stored[1] = static_cast<char>(step);
  for (std::size_t k = 1; k < N; ++k) {
    stored[k + 1] = static_cast<char>((static_cast<unsigned char>(plain[k - 1]) + offset + step * k) % 256);
  }
  return stored;
}

inline constexpr auto kBannerLine1 =
    ScrambleBannerLine(0x5A, 0x11, "FONCAL " FONCAL_VERSION " - What your BBS calls cost");
inline constexpr auto kBannerLine2 =
    ScrambleBannerLine(0xC3, 0x2D, "Charges the calls of a QModem log by tariff, per BBS and per speed");

void PrintBanner(Output& out, std::string_view stored_line);

// The first line, then the second.
void PrintBanners(Output& out);

}  // namespace foncal
