// Packed copies of a log, as the compressors and archivers of its users write them, made in the test with
// libarchive's writer (and an LHA archive by hand, which libarchive does not write).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace foncal::testing_support {

// Whether this build makes them: where the program reads no packed file, neither.
bool CanPack();

// One file compressed: "gzip", "bzip2", "xz", "zstd" or "compress".
std::string Compressed(const std::string& filter, const std::string& bytes);

// An archive of the members, each a path and its bytes: "zip", or "tar" compressed by `filter` ("" for
// none).
using Members = std::vector<std::pair<std::string, std::string>>;
std::string Archived(const std::string& format, const Members& members, const std::string& filter = "");

// An LHA archive of the members, stored (method -lh0-), each behind a level-0 header.
std::string LhaArchive(const Members& members);

}  // namespace foncal::testing_support
