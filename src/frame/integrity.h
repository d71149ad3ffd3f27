// The start-up check that the program is the one the build sealed: its code and read-only data, as the
// loader mapped them, against the checksum sealed into it after linking.
//
// Only what the program runs and prints is summed, never the file as a whole, so stripping the program or
// splitting its debug information off leaves the seal valid, and no file is read.
#pragma once

namespace foncal {

// True when the read-only image of the running program has the checksum the seal holds.
bool ProgramImageIsIntact();

}  // namespace foncal
