// The start-up check that the program file is the one the build sealed.
#pragma once

#include <string>

namespace foncal {

// True when the file ends with the seal trailer and the checksum in it is that of everything before it.
bool ProgramFileIsIntact(const std::string& path);

}  // namespace foncal
