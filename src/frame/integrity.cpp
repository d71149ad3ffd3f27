#include "frame/integrity.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/checksum.h"
#include "platform/platform.h"

namespace foncal {
namespace {

struct SealRecord {
  char Magic[sizeof kSealMagicText];
  std::uint64_t Sum;
};

constexpr SealRecord UnsealedRecord() {
  SealRecord record{};
  for (std::size_t i = 0; i < kSealMagic.size(); ++i) {
    record.Magic[i] = kSealMagic[i];
  }
  return record;
}

// Written into the program file by the seal tool after linking; the program itself never writes it. It is
// volatile so that the compiler cannot answer from the 0 it was compiled with.
[[gnu::used]] volatile SealRecord ProgramSeal = UnsealedRecord();
static_assert(sizeof ProgramSeal.Magic == kSealMagic.size());

// The image is read as the loader mapped it, the padding between objects included, which AddressSanitizer
// takes for reads out of the bounds of its objects: this reading is left out of its checks. The bytes are
// summed one at a time, as the checksum is defined.
__attribute__((no_sanitize("address"))) void SumImagePiece(ChecksumState& state, std::string_view piece) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  for (std::size_t i = 0; i < piece.size(); ++i) {
    ChecksumAddByte(state, static_cast<char>(bytes[i]));
  }
  state.Length += piece.size();
}

}  // namespace

bool ProgramImageIsIntact() {
  const std::vector<std::string_view> pieces = OwnReadOnlyImage();
  if (pieces.empty()) {
    return false;
  }
  ChecksumState state;
  for (const std::string_view piece : pieces) {
    SumImagePiece(state, piece);
  }
  return ChecksumFinish(state) == ProgramSeal.Sum;
}

}  // namespace foncal
