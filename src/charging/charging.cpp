#include "charging/charging.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace foncal {
namespace {

constexpr std::uint64_t kMaxCallUnits = std::numeric_limits<std::int64_t>::max();  // 2^63 - 1

}  // namespace

// A name that finds the table full is booked to "Others", like a call without a name, so that its time and
// its call still count.
std::uint8_t SlotOfCall(BbsState& bbs, const TariffState& tariffs, const CallRecord& call) {
  if (call.HostMode) {
    return kHostModeSlot;
  }
  if (call.Name.Empty()) {
    return kOthersSlot;
  }
  const std::uint8_t found = FindBbs(bbs, call.Name.View());
  if (found != 0) {
    return found;
  }
  if (bbs.BbsCount >= kLastSlot) {
    return kOthersSlot;
  }
  // A known BBS keeps the tariff of its slot, so the tariff search is made once per BBS, not once per call.
  return AddBbs(bbs, call, ResolveTariff(tariffs, call.Name.View()));
}

CallBooking ChargeCall(BbsState& bbs, const TariffState& tariffs, const CallRecord& current_call) {
  CallBooking booking;
  booking.Slot = SlotOfCall(bbs, tariffs, current_call);
  BbsRecord& slot = bbs.BbsTable[booking.Slot];
  booking.Units = SlotCharge(slot, current_call.Seconds);
  AddCall(slot, current_call.Seconds, booking.Units);
  return booking;
}

std::uint64_t ChargeUnits(std::int32_t seconds, double period, double cost, std::uint8_t units_per_charge) {
  if (period > 0) {
    // Every started period is one charge: a call that ends exactly at the end of a period is not charged a
    // further one.
    const double quotient = seconds / (60 * period);
    if (!(quotient > 0)) {
      return 0;
    }
    if (quotient >= 9223372036854775808.0) {  // 2^63, infinity included
      return units_per_charge == 0 ? 0 : kMaxCallUnits;
    }
    const double whole = std::trunc(quotient);
    std::uint64_t charges = static_cast<std::uint64_t>(whole);
    if (quotient - whole > 0) {
      charges += 1;
    }
    if (charges > kMaxCallUnits) {
      charges = kMaxCallUnits;
    }
    return charges > kMaxCallUnits / std::max<std::uint64_t>(units_per_charge, 1)
               ? kMaxCallUnits
               : charges * units_per_charge;
  }
  if (cost > 0) {
    return units_per_charge;
  }
  return 0;
}

}  // namespace foncal
