// The BBS table: one record of totals and tariff for every BBS the log shows a call to.
//
// Slot 0 "Others" collects the calls whose log block names no BBS, slot 1 "HOST MODE" the calls during
// which the terminal program ran as a host; slots 2 to BbsCount hold the BBSes in the order in which their
// names were first met. A record takes its tariff once, when it is set up, and keeps it for the run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "charging/tariff_file.h"
#include "text/strings.h"

namespace foncal {

constexpr std::size_t kPhoneCapacity = 19;
constexpr std::size_t kTableSlots = 201;  // slots 0 to 200
constexpr std::uint8_t kOthersSlot = 0;
constexpr std::uint8_t kHostModeSlot = 1;
constexpr std::uint8_t kLastSlot = 200;
constexpr std::string_view kOthersName = "Others";
constexpr std::string_view kHostModeName = "HOST MODE";

// What calls booked together add up to: how many, their time online and their telephone units. A BBS's
// record, a month's share of it and the report's totals are each such figures, and add up one way.
struct CallFigures {
  std::uint64_t TimesCalled = 0;
  std::int64_t Seconds = 0;  // time online
  std::uint64_t Units = 0;   // telephone units charged, saturating at 2^64-1

  friend bool operator==(const CallFigures&, const CallFigures&) = default;
};

// Unit sums never wrap: they stop at 2^64-1.
constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? UINT64_MAX : sum;
}

constexpr void Add(CallFigures& into, const CallFigures& more) {
  into.TimesCalled += more.TimesCalled;
  into.Seconds += more.Seconds;
  into.Units = SaturatingAdd(into.Units, more.Units);
}

// One call of `seconds` charged `units`.
constexpr void AddCall(CallFigures& into, std::int64_t seconds, std::uint64_t units) {
  Add(into, {1, seconds, units});
}

// Figures that also count, of their calls and units, those a rate plan charged (--rates): a BBS's record
// and a month's share of it, each with its RatedCalls and RatedUnits (in a BBS's record after its name,
// which a look-up reads first, so that the name stays within the record's first cache line).
template <class Figures>
constexpr void AddRatedCall(Figures& into, std::int64_t seconds, std::uint64_t units) {
  AddCall(into, seconds, units);
  into.RatedCalls += 1;
  into.RatedUnits = SaturatingAdd(into.RatedUnits, units);
}

template <class Figures>
constexpr void AddWithRated(Figures& into, const Figures& more) {
  Add(into, more);
  into.RatedCalls += more.RatedCalls;
  into.RatedUnits = SaturatingAdd(into.RatedUnits, more.RatedUnits);
}

// A BBS: its figures (every call booked here), its name and phone as first met, and its tariff.
struct BbsRecord : CallFigures {
  FixedText<kNameCapacity> Name;  // exactly as the log gives it, letter case kept
  FixedText<kPhoneCapacity> Phone;
  double Cost = 0;    // tariff: price of one charge
  double Period = 0;  // tariff: minutes per charging period
  std::uint8_t UnitsPerCharge = 1;
  // The period's seconds, 60 x Period, where that is a whole number from 1 to 2^31 - 1, else 0: its calls'
  // periods are then counted in whole numbers (charging.h).
  std::int32_t PeriodSeconds = 0;
  // Of its calls and units, those a rate plan charged (--rates); the rest the tariff did.
  std::uint64_t RatedCalls = 0;
  std::uint64_t RatedUnits = 0;
  double RatedCost = 0;   // what its RatedUnits cost, priced once after the pass
  std::uint8_t Slot = 0;  // its place in the table, which a sorted copy keeps

  friend bool operator==(const BbsRecord&, const BbsRecord&) = default;
};

// The call being parsed, and then booked: what the log told of it that booking needs (the work record
// CurrentCall).
struct CallRecord {
  FixedText<kNameCapacity> Name;  // exactly as the log gives it; empty when it names none
  FixedText<kPhoneCapacity> Phone;
  std::int32_t Seconds = 0;  // time online
  bool HostMode = false;     // the terminal program ran as a host during it
};

// An open-addressing index from a BBS name to its slot, so that finding the slot of a call does not walk
// the whole table. Names in slots 2 to BbsCount are unique, so the index finds what a walk would. Beside
// each place, a byte of the name's hash: a probe compares names only where it matches, so a name the table
// does not hold is mostly told without reading a record.
constexpr std::size_t kIndexSize = 512;

using BbsSlots = std::array<BbsRecord, kTableSlots>;

struct BbsState {
  BbsSlots BbsTable{};
  std::uint8_t BbsCount = 1;                         // the highest slot in use
  std::array<std::uint8_t, kIndexSize> NameIndex{};  // slot numbers, 0 for a free place
  std::array<std::uint8_t, kIndexSize> NameTags{};   // the hash byte of the name at each place

  friend bool operator==(const BbsState&, const BbsState&) = default;
};

void ResetBbsTable(BbsState& bbs, const TariffState& tariffs);

// True when no slot holds a call: the report's table is empty.
bool NoCallBooked(const BbsState& bbs);

// The slot in 2 to BbsCount whose name equals the name (cut to 28, letter case counts), or 0.
std::uint8_t FindBbs(const BbsState& bbs, std::string_view name);

// Creates the next slot for the call's BBS: its name and phone, the tariff, no calls yet. The caller makes
// sure that a slot is free (BbsCount below 200).
std::uint8_t AddBbs(BbsState& bbs, const CallRecord& current_call, const Tariff& tariff);

}  // namespace foncal
