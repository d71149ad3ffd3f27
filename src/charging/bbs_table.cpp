#include "charging/bbs_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace foncal {
namespace {

// Where a name's probe starts in the index, and the byte kept beside it there.
struct NamePlace {
  std::size_t Place;
  std::uint8_t Tag;
};

// The name's length and its first and last eight characters: cheap, and enough to spread BBS names.
NamePlace NameHash(std::string_view name) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (!name.empty()) {  // the empty text may have no bytes at all to copy from
    std::memcpy(&head, name.data(), std::min<std::size_t>(name.size(), 8));
  }
  if (name.size() > 8) {
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  }
  // Every byte of the two words counts in the place: names that differ only in their last characters
  // ("Board No. 203", "Board No. 144") do not all fall on one place and probe past each other.
  std::uint64_t mixed = (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ name.size();
  mixed ^= mixed >> 32;
  mixed *= 0xD6E8FEB86659FD93u;
  mixed ^= mixed >> 32;
  // The place takes the low bits, the tag the high ones, so that names on one place seldom share a tag.
  return {static_cast<std::size_t>(mixed % kIndexSize), static_cast<std::uint8_t>(mixed >> 56)};
}

// The seconds of a period of that many minutes, where the product, as a double, is a whole number from 1 to
// 2^31 - 1 (as nearly every tariff's is: 1, 0.5 or 2.5 minutes), else 0.
std::int32_t WholePeriodSeconds(double period) {
  const double seconds = 60 * period;
  if (!(seconds >= 1 && seconds <= 2147483647.0) || seconds != std::trunc(seconds)) {
    return 0;
  }
  return static_cast<std::int32_t>(seconds);
}

// A record takes its tariff once, when it is set up.
void SetTariff(BbsRecord& record, const Tariff& tariff) {
  record.Cost = tariff.Cost;
  record.Period = tariff.Period;
  record.UnitsPerCharge = tariff.UnitsPerCharge;
  record.PeriodSeconds = WholePeriodSeconds(tariff.Period);
}

void SetUpFixedSlot(BbsRecord& slot, std::string_view name, const TariffState& tariffs) {
  slot = BbsRecord{};
  slot.Name.Assign(name);
  SetTariff(slot, ResolveTariff(tariffs, name));
}

}  // namespace

void ResetBbsTable(BbsState& bbs, const TariffState& tariffs) {
  bbs.BbsCount = 1;
  SetUpFixedSlot(bbs.BbsTable[kOthersSlot], kOthersName, tariffs);
  SetUpFixedSlot(bbs.BbsTable[kHostModeSlot], kHostModeName, tariffs);
  bbs.BbsTable[kHostModeSlot].Slot = kHostModeSlot;
  bbs.NameIndex.fill(0);
}

bool NoCallBooked(const BbsState& bbs) {
  for (std::size_t slot = 0; slot <= bbs.BbsCount; ++slot) {
    if (bbs.BbsTable[slot].TimesCalled != 0) {
      return false;
    }
  }
  return true;
}

std::uint8_t FindBbs(const BbsState& bbs, std::string_view name) {
  name = Cut(name, kNameCapacity);
  if (bbs.BbsCount < 2) {
    return 0;
  }
  // At most 199 names in 512 places: a free place always ends the probe.
  const NamePlace hash = NameHash(name);
  for (std::size_t place = hash.Place;; place = (place + 1) % kIndexSize) {
    const std::uint8_t slot = bbs.NameIndex[place];
    if (slot == 0) {
      return 0;
    }
    if (bbs.NameTags[place] == hash.Tag && bbs.BbsTable[slot].Name.View() == name) {
      return slot;
    }
  }
}

std::uint8_t AddBbs(BbsState& bbs, const CallRecord& current_call, const Tariff& tariff) {
  const std::uint8_t slot = ++bbs.BbsCount;
  BbsRecord& record = bbs.BbsTable[slot];
  record = BbsRecord{};
  record.Name = current_call.Name;
  record.Phone = current_call.Phone;
  record.Slot = slot;
  SetTariff(record, tariff);

  const NamePlace hash = NameHash(record.Name.View());
  std::size_t place = hash.Place;
  while (bbs.NameIndex[place] != 0) {
    place = (place + 1) % kIndexSize;
  }
  bbs.NameIndex[place] = slot;
  bbs.NameTags[place] = hash.Tag;
  return slot;
}

}  // namespace foncal
