#include "platform/line_index.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__x86_64__)
#define FONCAL_AVX2 1
#endif

namespace foncal {
namespace {

// Writes the places of the bits set in `bits`, each `base` plus the bit's number, and returns how many.
// The usual mask has one to three bits, so four places are written whatever it holds and the count then
// tells how many count: no branch waits on the number of lines in 64 bytes. The places written past the
// count are overwritten by the next call, or lie in the index's slack.
[[gnu::always_inline]] inline std::size_t WritePlaces(std::uint64_t bits, std::uint32_t base,
                                                      std::uint32_t* out) {
  const auto count = static_cast<std::size_t>(std::popcount(bits));
  for (int i = 0; i < 4; ++i) {
    out[i] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
  }
  for (std::size_t i = 4; i < count; ++i) {  // a block of short lines
    out[i] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
  }
  return count;
}

// The bits of the bytes from `count` on, in the last 64 of the block, cleared.
[[gnu::always_inline]] inline std::uint64_t KeptBits(std::uint64_t bits, std::size_t at, std::size_t count) {
  const std::size_t left = count - at;
  return left >= 64 ? bits : bits & ((std::uint64_t{1} << left) - 1);
}

template <std::uint64_t (*kBits)(const char*)>
[[gnu::always_inline]] inline std::size_t IndexWith(const char* bytes, std::size_t count,
                                                    std::uint32_t* index) {
  std::size_t found = 0;
  for (std::size_t at = 0; at < count; at += 64) {
    found +=
        WritePlaces(KeptBits(kBits(bytes + at), at, count), static_cast<std::uint32_t>(at), index + found);
  }
  return found;
}

// One bit for every CR among the 64 bytes from p, which must all be readable: one byte at a time, for any
// processor.
std::uint64_t PortableCarriageReturnBits(const char* p) {
  std::uint64_t bits = 0;
  for (unsigned i = 0; i < kScanWidth; ++i) {
    bits |= static_cast<std::uint64_t>(p[i] == '\r') << i;
  }
  return bits;
}

std::size_t PortableIndex(const char* bytes, std::size_t count, std::uint32_t* index) {
  return IndexWith<PortableCarriageReturnBits>(bytes, count, index);
}

#if defined(__SSE2__)

inline std::uint64_t Sse2Bits(const char* p) {
  const __m128i cr = _mm_set1_epi8('\r');
  const auto mask = [&](unsigned i) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<std::uint64_t>(
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr))));
  };
  return mask(0) | mask(1) << 16 | mask(2) << 32 | mask(3) << 48;
}

std::size_t Sse2Index(const char* bytes, std::size_t count, std::uint32_t* index) {
  return IndexWith<Sse2Bits>(bytes, count, index);
}

#endif

#if defined(FONCAL_AVX2)

[[gnu::target("avx2,bmi,popcnt")]] inline std::uint64_t Avx2Bits(const char* p) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)));
  const auto high_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)));
  return static_cast<std::uint64_t>(low_bits) | static_cast<std::uint64_t>(high_bits) << 32;
}

[[gnu::target("avx2,bmi,popcnt")]] std::size_t Avx2Index(const char* bytes, std::size_t count,
                                                         std::uint32_t* index) {
  return IndexWith<Avx2Bits>(bytes, count, index);
}

#endif

#if defined(FONCAL_AVX2)
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
}
#endif

CarriageReturnIndexer Choose() {
#if defined(FONCAL_AVX2)
  if (HasAvx2()) {
    return Avx2Index;
  }
#endif
#if defined(__SSE2__)
  return Sse2Index;
#else
  return PortableIndex;
#endif
}

}  // namespace

std::size_t IndexCarriageReturns(const char* bytes, std::size_t count, std::uint32_t* index) {
  static const CarriageReturnIndexer chosen = Choose();
  return chosen(bytes, count, index);
}

BlockLines IndexBlock(const char* bytes, std::size_t count, std::uint32_t* index, bool look_for_line_feed) {
  BlockLines lines;
  lines.End = count;
  if (const void* stop = std::memchr(bytes, '\x1A', count)) {
    lines.End = static_cast<std::size_t>(static_cast<const char*>(stop) - bytes);
    lines.CtrlZ = true;
  }
  lines.CrCount = IndexCarriageReturns(bytes, lines.End, index);
  lines.LineFeed = look_for_line_feed && std::memchr(bytes, '\n', lines.End) != nullptr;
  return lines;
}

const NamedIndexer* AvailableIndexers() {
  static const std::array<NamedIndexer, 4> all = [] {
    std::array<NamedIndexer, 4> found{};  // ends with a null entry
    std::size_t n = 0;
    found[n++] = {"bytewise", PortableIndex};
#if defined(__SSE2__)
    found[n++] = {"sse2", Sse2Index};
#endif
#if defined(FONCAL_AVX2)
    if (HasAvx2()) {
      found[n++] = {"avx2", Avx2Index};
    }
#endif
    return found;
  }();
  return all.data();
}

}  // namespace foncal
