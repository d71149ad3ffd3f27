// A 64-bit checksum of bytes, for the start-up check that the program's image is unaltered.
//
// Each 8-byte word w of the data (little-endian, the last one filled up with zeros) steps the sum as
// h = (h xor w) * p with an odd p, and the length goes in last. Every step is one-to-one in h and in w, so
// damage confined to one word always changes the sum. It guards against damage, not against a forger.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace foncal {

struct ChecksumState {
  std::uint64_t Sum = 0xCBF29CE484222325u;
  std::uint64_t Length = 0;
  std::uint64_t Pending = 0;  // the bytes of an unfinished word
  unsigned PendingBytes = 0;
};

constexpr std::uint64_t kChecksumPrime = 0x100000001B3u;

// One whole word of the data, its first byte the lowest.
constexpr void ChecksumAddWord(ChecksumState& state, std::uint64_t word) {
  state.Sum = (state.Sum ^ word) * kChecksumPrime;
}

constexpr void ChecksumAddByte(ChecksumState& state, char c) {
  state.Pending |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * state.PendingBytes);
  if (++state.PendingBytes == 8) {
    ChecksumAddWord(state, state.Pending);
    state.Pending = 0;
    state.PendingBytes = 0;
  }
}

constexpr void ChecksumUpdate(ChecksumState& state, std::string_view bytes) {
  std::size_t i = 0;
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    // The seal tool and the Windows host sum whole images at once: finish the pending word, then take whole
    // words. (The POSIX host makes its words from single bytes, see platform_posix.cpp; the sum is the same.)
    for (; state.PendingBytes != 0 && i < bytes.size(); ++i) {
      ChecksumAddByte(state, bytes[i]);
    }
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, 8);
      ChecksumAddWord(state, word);
    }
  }
  for (; i < bytes.size(); ++i) {
    ChecksumAddByte(state, bytes[i]);
  }
  state.Length += bytes.size();
}

constexpr std::uint64_t ChecksumFinish(ChecksumState state) {
  if (state.PendingBytes > 0) {
    ChecksumAddWord(state, state.Pending);
  }
  return (state.Sum ^ state.Length) * kChecksumPrime;
}

constexpr std::uint64_t Checksum(std::string_view bytes) {
  ChecksumState state;
  ChecksumUpdate(state, bytes);
  return ChecksumFinish(state);
}

// The seal: a record in the program's writable data, which the check does not sum, of this magic text (its
// final NUL included) and then the checksum of the program's read-only image, little-endian. The program is
// built with 0 there; the seal tool writes the checksum into the linked file.
constexpr char kSealMagicText[] =
    "\x89"
    "FoncalSeal"
    "\r\n\x1A\n";
constexpr std::string_view kSealMagic(kSealMagicText, sizeof kSealMagicText);

}  // namespace foncal
