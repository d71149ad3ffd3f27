// What the reading of a file showed, kept when it is done with, for the words on standard error after the
// pass: how it ended, how its lines ended, and what its first bytes look like. Apart from the reader, so
// that what tells them needs nothing of the reading itself.
#pragma once

#include <cstdint>
#include <string>

namespace foncal {

struct FileFacts {
  std::string ErrorName;             // as standard error names the file
  bool StandardInput = false;        // it was standard input
  std::int64_t CtrlZAt = -1;         // where a Ctrl-Z ended it, from where reading began; -1 for none
  std::int64_t BytesAfterCtrlZ = 0;  // and how many bytes after it were not read
  bool MoreAfterCtrlZ = false;       // a pipe's: bytes follow it, not read on to be counted
  std::int64_t GrewBy = 0;           // the bytes written to it while it was read, which were not read
  bool LineFeedsOnly = false;        // line feeds but no carriage return, not read with LF line ends
  bool LineFeedEnds = false;         // read with LF line ends (text_file.h)
  std::string FirstBytes;            // the first of them, as many as the reader keeps
  std::string Unpacked;              // what was unpacked of a packed file (packed_file.h); empty: none
  std::uint64_t FirstLine = 0;       // the number of its first line in the log it is part of, from 1
  std::uint64_t Lines = 0;           // its lines

  friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

}  // namespace foncal
