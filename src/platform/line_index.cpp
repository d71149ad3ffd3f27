#include "platform/line_index.h"

#include <algorithm>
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
#if defined(__GNUC__)
    // Left to itself the compiler skips the writes once no bit is left, a branch on the number of lines
    // in each 64 bytes that the processor mostly cannot foresee: the bits are made opaque to it.
    __asm__("" : "+r"(bits));
#endif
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

// One bit for every kByte (a CR, or a LF for a file of LF line ends) among the 64 bytes from p, which must
// all be readable: one byte at a time, for any processor.
template <char kByte>
std::uint64_t PortableBits(const char* p) {
  std::uint64_t bits = 0;
  for (unsigned i = 0; i < kScanWidth; ++i) {
    bits |= static_cast<std::uint64_t>(p[i] == kByte) << i;
  }
  return bits;
}

template <char kByte>
std::size_t PortableIndex(const char* bytes, std::size_t count, std::uint32_t* index) {
  return IndexWith<PortableBits<kByte>>(bytes, count, index);
}

#if defined(__SSE2__)

template <char kByte>
inline std::uint64_t Sse2Bits(const char* p) {
  const __m128i cr = _mm_set1_epi8(kByte);
  const auto mask = [&](unsigned i) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    return static_cast<std::uint64_t>(
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr))));
  };
  return mask(0) | mask(1) << 16 | mask(2) << 32 | mask(3) << 48;
}

template <char kByte>
std::size_t Sse2Index(const char* bytes, std::size_t count, std::uint32_t* index) {
  return IndexWith<Sse2Bits<kByte>>(bytes, count, index);
}

#endif

#if defined(FONCAL_AVX2)

template <char kByte>
[[gnu::target("avx2,bmi,popcnt")]] inline std::uint64_t Avx2Bits(const char* p) {
  const __m256i cr = _mm256_set1_epi8(kByte);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)));
  const auto high_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)));
  return static_cast<std::uint64_t>(low_bits) | static_cast<std::uint64_t>(high_bits) << 32;
}

template <char kByte>
[[gnu::target("avx2,bmi,popcnt")]] std::size_t Avx2Index(const char* bytes, std::size_t count,
                                                         std::uint32_t* index) {
  return IndexWith<Avx2Bits<kByte>>(bytes, count, index);
}

#endif

#if defined(FONCAL_AVX2)
bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
}
#endif

template <char kByte>
CarriageReturnIndexer Choose() {
#if defined(FONCAL_AVX2)
  if (HasAvx2()) {
    return Avx2Index<kByte>;
  }
#endif
#if defined(__SSE2__)
  return Sse2Index<kByte>;
#else
  return PortableIndex<kByte>;
#endif
}

std::size_t IndexLineFeeds(const char* bytes, std::size_t count, std::uint32_t* index) {
  static const CarriageReturnIndexer chosen = Choose<'\n'>();
  return chosen(bytes, count, index);
}

}  // namespace

std::size_t IndexCarriageReturns(const char* bytes, std::size_t count, std::uint32_t* index) {
  static const CarriageReturnIndexer chosen = Choose<'\r'>();
  return chosen(bytes, count, index);
}

BlockLines IndexBlock(char* bytes, std::size_t count, std::uint32_t* index, bool look_for_line_feed,
                      bool line_feed_ends, bool after_cr) {
  BlockLines lines;
  lines.End = count;
  if (const void* stop = std::memchr(bytes, '\x1A', count)) {
    lines.End = static_cast<std::size_t>(static_cast<const char*>(stop) - bytes);
    lines.CtrlZ = true;
  }
  lines.EndsInCr = lines.End > 0 && bytes[lines.End - 1] == '\r';
  if (!line_feed_ends) {
    lines.CrCount = IndexCarriageReturns(bytes, lines.End, index);
    lines.LineFeed = look_for_line_feed && std::memchr(bytes, '\n', lines.End) != nullptr;
    return lines;
  }
  // Lines that end at a LF, a CR right before it dropped: each LF made the line end the reader takes, a CR
  // whose one LF after it is skipped. A LF after a CR keeps, and the CR takes its place in the index; a LF
  // alone becomes a CR. A CR anywhere else is an ordinary byte, and the index does not hold it.
  lines.CrCount = IndexLineFeeds(bytes, lines.End, index);
  lines.LineFeed = lines.CrCount > 0;
  // From the last, so that the byte before each LF is still the file's own: a LF alone before it is made a
  // CR only after it.
  for (std::size_t i = lines.CrCount; i-- > 0;) {
    const std::uint32_t lf = index[i];
    if (lf > 0 && bytes[lf - 1] == '\r') {
      index[i] = lf - 1;
    } else {
      bytes[lf] = '\r';
      lines.LeadingLfAfterCr |= lf == 0 && after_cr;
    }
  }
  return lines;
}

bool ShowLineFeedEnds(std::string_view first_bytes) {
  first_bytes = first_bytes.substr(0, std::min(first_bytes.find('\x1A'), kLineEndsLook));
  return first_bytes.find('\n') != std::string_view::npos && first_bytes.find('\r') == std::string_view::npos;
}

const NamedIndexer* AvailableIndexers() {
  static const std::array<NamedIndexer, 4> all = [] {
    std::array<NamedIndexer, 4> found{};  // ends with a null entry
    std::size_t n = 0;
    found[n++] = {"bytewise", PortableIndex<'\r'>};
#if defined(__SSE2__)
    found[n++] = {"sse2", Sse2Index<'\r'>};
#endif
#if defined(FONCAL_AVX2)
    if (HasAvx2()) {
      found[n++] = {"avx2", Avx2Index<'\r'>};
    }
#endif
    return found;
  }();
  return all.data();
}

}  // namespace foncal
