#include "frame/integrity.h"

#include <cstdint>

#include "platform/checksum.h"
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

}  // namespace

bool ProgramImageIsIntact() {
  std::uint64_t sum = 0;
  return OwnImageChecksum(sum) && sum == ProgramSeal.Sum;
}

}  // namespace foncal
