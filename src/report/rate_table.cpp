/*
 * Turns the counts kept per slot and key into the plan name of a BBS line and the table of cost
 * per plan and band. KeyMeaning tells which plan version, kind and band a key's count belongs to;
 * counts of calls decide which plans took part, counts of units what they charged. PlanColumn and
 * PlanName both rest on PlansOf, and PrintRateTable prints what RateRows gathers. The tally is
 * only read here, so it must be filled before.
 */
#include "report/rate_table.h"

#include <vector>

#include "text/number_format.h"
#include "text/strings.h"

namespace foncal {
namespace {

const std::string kHeader =
    PadRight(" Rate plan and band", 41) + "Units" + PadLeft("Cust", 12) + PadLeft("Share", 9);

// The counts of all slots lie in one array, KeyCount to a slot: with 5 keys, slot 2 starts at
// index 10.
const std::uint64_t* SlotCounts(const RateTally& tally, std::size_t slot) {
  return tally.Counts.data() + slot * tally.KeyCount;
}

// Where a row of one version stands among its rows: connect first, the bands in the file's order, minimum.
std::size_t RowOf(const RatePlan& plan, UnitKind kind, std::uint32_t band) {
  // With two bands the rows are 0 for connect, 1 and 2 for the bands and 3 for the minimum. A
  // count of calls would land on the minimum too, so RateRows skips those first.
  return kind == UnitKind::Connect ? 0 : kind == UnitKind::Band ? 1 + band : 1 + plan.BandCount;
}

std::string VersionTitle(const RatePlan& plan) {
  std::string title(plan.Name.View());
  if (plan.HasValid) {
    const auto day_text = [](std::int32_t days) {
      const DateFields day = CivilFromDays(days);
      return ZeroPadded(day.Day, 2) + "-" + ZeroPadded(day.Month, 2) + "-" + ZeroPadded(day.Year, 4);
    };
    title += ", " + day_text(plan.ValidFrom) + " til " + day_text(plan.ValidTo);
  }
  return title;
}

// The label's 40 places and the units' 6 end at column 46, as do the header's 41 and its "Units";
// change the widths in both together.
std::string RowLine(std::string_view text, std::uint64_t units, double cost, double share) {
  return PadRight(text, 40) + FormatInteger(units, 6) + PadLeft(FormatReal(cost, 8), 12) + "  " +
         FormatReal(share, 7) + "%";
}

}  // namespace

// Rates and Rated must both be set. Where no plan charged a call, Main stays 0 and would still
// name the first plan, so PlanName asks RatedCalls beforehand.
PlansOfLine PlansOf(const ReportSettings& settings, const BbsRecord& record) {
  PlansOfLine plans_of;
  const RatePlans& plans = *settings.Rates;
  const std::uint64_t* counts = SlotCounts(*settings.Rated, record.Slot);
  // The units and calls of each plan, its versions together, by its first version.
  std::vector<std::uint64_t> units(plans.PlanCount, 0);
  std::vector<std::uint64_t> calls(plans.PlanCount, 0);
  for (std::uint32_t key = 0; key < plans.KeyCount; ++key) {
    if (counts[key] == 0) {
      continue;
    }
    const RateKey meaning = KeyMeaning(plans, key);
    std::uint8_t first = 0;
    // Stops at the key's own plan at the latest, whose Key equals itself.
    while (plans.Plans[first].Key.View() != plans.Plans[meaning.Plan].Key.View()) {
      ++first;
    }
    (meaning.Kind == UnitKind::Calls ? calls : units)[first] += counts[key];
  }
  bool found = false;
  for (std::uint8_t p = 0; p < plans.PlanCount; ++p) {
    // Calls decide, not units: a plan that took a call without charging a unit still counts among
    // the others.
    if (calls[p] == 0) {
      continue;
    }
    // Strictly more, so a tie keeps the earlier plan. With 2 and then 3 units the second plan
    // replaces the first, which becomes one of the others.
    if (!found || units[p] > units[plans_of.Main]) {
      if (found) {
        ++plans_of.Others;
      }
      plans_of.Main = p;
      found = true;
    } else {
      ++plans_of.Others;
    }
  }
  if (record.RatedCalls < record.TimesCalled) {
    ++plans_of.Others;  // the tariff file charged some of its calls
  }
  return plans_of;
}

std::string PlanColumn(const ReportSettings& settings, const BbsRecord& record) {
  const PlansOfLine plans_of = PlansOf(settings, record);
  std::string column = "(";
  column.append(settings.Rates->Plans[plans_of.Main].Name.View());
  if (plans_of.Others > 0) {
    column += " +";
    column += std::to_string(plans_of.Others);
  }
  column += ')';
  return column;
}

std::string PlanName(const ReportSettings& settings, const BbsRecord& record) {
  if (settings.Rates == nullptr || record.RatedCalls == 0) {
    return {};
  }
  return std::string(settings.Rates->Plans[PlansOf(settings, record).Main].Name.View());
}

std::vector<RateRow> RateRows(const RatePlans& plans, const RateTally& tally, std::size_t slot) {
  std::vector<RateRow> rows;
  for (std::uint8_t p = 0; p < plans.PlanCount; ++p) {
    const RatePlan& plan = plans.Plans[p];
    std::vector<RateRow> version(plan.BandCount + 2u);
    for (std::uint32_t key = plan.FirstKey; key < plan.FirstKey + KeysOfPlan(plan); ++key) {
      std::uint64_t count = 0;
      // A slot below kTableSlots is read alone; any other value adds up all slots.
      for (std::size_t s = slot < kTableSlots ? slot : 0; s < (slot < kTableSlots ? slot + 1 : kTableSlots);
           ++s) {
        count += SlotCounts(tally, s)[key];
      }
      const RateKey meaning = KeyMeaning(plans, key);
      if (count == 0 || meaning.Kind == UnitKind::Calls) {
        continue;
      }
      RateRow& row = version[RowOf(plan, meaning.Kind, meaning.Band)];
      row.Units += count;
      row.Cost += static_cast<double>(count) * plans.KeyPrices[key];
    }
    for (std::size_t i = 0; i < version.size(); ++i) {
      // Units decide, not cost, so a band with a price of 0 keeps its row.
      if (version[i].Units == 0) {
        continue;
      }
      version[i].Plan = p;
      version[i].Band = i == 0                    ? "connect"
                        : i == version.size() - 1 ? "minimum"
                                                  : std::string(plan.Bands[i - 1].Text.View());
      rows.push_back(version[i]);
    }
  }
  return rows;
}

void PrintRateTable(Output& out, const ReportSettings& settings) {
  const std::vector<RateRow> rows = RateRows(*settings.Rates, *settings.Rated);
  double total_cost = 0;
  std::uint64_t total_units = 0;
  for (const RateRow& row : rows) {
    total_cost += row.Cost;
    total_units += row.Units;
  }
  WriteLine(out, kHeader);
  const std::string rule = TableRule(settings);
  WriteLine(out, rule);
  unsigned versions = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The rows of a version lie together, so a change of Plan starts a new one. Two versions of
    // one plan that both charged units get a title each and count as two in the total.
    if (i == 0 || rows[i].Plan != rows[i - 1].Plan) {
      WriteLine(out, VersionTitle(settings.Rates->Plans[rows[i].Plan]));
      ++versions;
    }
    // Without any cost the share is 0, not the NaN of 0 divided by 0.
    const double share = total_cost > 0 ? rows[i].Cost / total_cost * 100 : 0;
    WriteLine(out, RowLine("  " + rows[i].Band, rows[i].Units, rows[i].Cost, share));
  }
  WriteLine(out, rule);
  WriteLine(out, RowLine("Total :" + FormatInteger(versions, 4) + (versions == 1 ? " plan" : " plans"),
                         total_units, total_cost, total_cost > 0 ? 100 : 0));
  WriteLine(out, "");
}

}  // namespace foncal
