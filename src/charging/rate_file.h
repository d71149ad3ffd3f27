// The rate-plan file (--rates), read once into the plans (rate_plans.h): its grammar is there. Every fault
// of the file ends the run before anything is written, with one message that names the file, the line and
// what is wrong, as the tariff file's do.
#pragma once

#include <string>
#include <string_view>

#include "charging/rate_plans.h"

namespace foncal {

// Reads the rate-plan file into the plans, and works out what every call will ask of them: which band
// holds each minute of each kind of day, the holidays as days, the NUMBER lines by first digit, each plan's
// versions in a chain. A fault ends the run (a Failure).
void ReadRateFile(RatePlans& plans, const std::string& file_name);

// The same from the file's bytes, named `file_name` in the messages.
void ReadRateText(RatePlans& plans, std::string_view text, const std::string& file_name);

}  // namespace foncal
