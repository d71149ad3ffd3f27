// Booking every completed call into the BBS table and charging it telephone units.
//
// A call in host mode goes to "HOST MODE", a call without a name to "Others", any other to the slot of its
// BBS, created on its first call. The call counts once, adds its time online and adds the units of its
// charges under the slot's own tariff: with a period above 0 every started period is one charge; with none,
// a call is one charge when the cost is above 0 and free otherwise.
#pragma once

#include <cstdint>

#include "charging/bbs_table.h"
#include "charging/tariff_file.h"

namespace foncal {

// Where a call was booked and the units it was charged there.
struct CallBooking {
  std::uint8_t Slot = kOthersSlot;
  std::uint64_t Units = 0;
  bool Rated = false;  // a rate plan charged the units (ChargeRatedCall), not the slot's tariff
};

// Books a completed call: its name, phone, time online and whether it was taken in host mode.
CallBooking ChargeCall(BbsState& bbs, const TariffState& tariffs, const CallRecord& current_call);

// The slot ChargeCall books a call to, created when its BBS is new; a name that finds the table full gets
// "Others".
std::uint8_t SlotOfCall(BbsState& bbs, const TariffState& tariffs, const CallRecord& current_call);

// Books a completed call that a rate plan charged `units` (rate_plans.h) to its slot (SlotOfCall).
inline CallBooking ChargeRatedCall(BbsState& bbs, std::uint8_t slot, std::int32_t seconds,
                                   std::uint64_t units) {
  AddRatedCall(bbs.BbsTable[slot], seconds, units);
  return {slot, units, true};
}

// What the units cost: units x price of a charge / units per charge (a tariff of 0 units per charge prices
// every unit as a whole charge).
inline double UnitsCost(std::uint64_t units, double cost, std::uint8_t units_per_charge) {
  const double product = static_cast<double>(units) * cost;
  return units_per_charge == 0 ? product : product / units_per_charge;
}

// The units one call of that length costs. The charges and the units saturate at 2^63-1.
std::uint64_t ChargeUnits(std::int32_t seconds, double period, double cost, std::uint8_t units_per_charge);

// The same under a slot's tariff. Where its period is a whole number of seconds P, the started periods are
// counted as whole numbers, ceil(seconds / P), which is what the quotient of doubles gives: the quotient of
// two whole numbers below 2^31 lies 1/P or more from any whole number other than itself, far more than its
// rounding. No charge nears the saturation then, for seconds and units per charge are small.
inline std::uint64_t SlotCharge(const BbsRecord& slot, std::int32_t seconds) {
  if (slot.PeriodSeconds > 0) {
    const std::uint32_t charges =
        seconds > 0
            ? static_cast<std::uint32_t>(seconds - 1) / static_cast<std::uint32_t>(slot.PeriodSeconds) + 1
            : 0;
    return std::uint64_t{charges} * slot.UnitsPerCharge;
  }
  return ChargeUnits(seconds, slot.Period, slot.Cost, slot.UnitsPerCharge);
}

}  // namespace foncal
