// The time online by hour of the day (--hours), after the cost table and before the speed histogram.
//
// One line for every hour of the day, 00-01 to 23-24, in the style and the drawing characters of the speed
// histogram: the time online within that hour over every day, its share of all the time online, and a bar
// scaled so that the busiest hour gets 37 characters. The time of calls whose moment is not known (no date
// of the calendar, or no time of day) follows as N/D, where there is any.
#pragma once

#include "log/hour_tally.h"
#include "platform/output.h"
#include "report/speed_histogram.h"

namespace foncal {

void PrintHourTable(Output& out, const HourTally& hours, const GraphCharSet& graph_chars);

}  // namespace foncal
