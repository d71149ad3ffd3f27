#include "log/call_list.h"

#include <string>

#include "text/data_fields.h"
#include "text/datetime.h"

namespace foncal {

void WriteCallRow(Output& out, const CallFacts& facts, const BbsRecord& call, const BbsRecord& slot,
                  const CallBooking& booking) {
  std::string row;
  row.reserve(128);
  row += CsvText(facts.OnlineDated ? IsoDateText(facts.OnlineDate) : std::string());
  row += ',';
  row += CsvText(facts.OnlineDated ? facts.OnlineTime.View() : std::string_view{});
  row += ',';
  row += CsvText(slot.Name.View());
  row += ',';
  row += CsvText(call.Phone.View());
  row += ',';
  row += CsvText(facts.SpeedText.View());
  row += ',';
  row += std::to_string(call.Seconds);
  row += ',';
  row += CsvText(SecondsToTimeText(call.Seconds));
  row += ',';
  row += std::to_string(booking.Units);
  row += ',';
  row += DataReal(UnitsCost(booking.Units, slot.Cost, slot.UnitsPerCharge));
  WriteLine(out, row);
}

}  // namespace foncal
