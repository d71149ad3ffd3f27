// The input is a call log, and how it is cut into pieces: the pass in pieces must leave all that the pass
// in turn leaves, the notes and the list of calls included, wherever the cuts fall.
//
// The first byte chooses the options (host sessions, a period, months with the list of calls, the pictures
// read off the lines), whether a pool of threads works the pieces, and cuts at random or pieces of a few
// bytes; the next four seed where the cuts fall; the rest is the log.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>

#include "support/pass_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal;
  if (size < 5) {
    return 0;
  }
  const std::uint8_t choice = data[0];
  const std::uint32_t seed = static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
                             static_cast<std::uint32_t>(data[3]) << 16 |
                             static_cast<std::uint32_t>(data[4]) << 24;
  const std::string_view log(reinterpret_cast<const char*>(data) + 5, size - 5);
  PassOptions options;
  options.HostSessions = (choice & 1) != 0;
  if ((choice & 2) != 0) {
    options.Period = {PackDate(15, 3, 1995), PackDate(16, 3, 1995)};
  }
  const bool rows = (choice & 4) != 0;
  options.Monthly = rows;
  if ((choice & 32) != 0) {  // --auto: the pictures read off the lines, markers only whole
    options.Found = {.Date = true, .Time = true, .Elapsed = true};
    options.WholeMarkers = true;
  }
  PiecePlan plan;
  plan.OnThisThread = (choice & 8) == 0;
  plan.Threads = 2;
  // Up to 16 cuts anywhere, or pieces of a few bytes.
  std::mt19937 random(seed);
  if ((choice & 16) != 0 && !log.empty()) {
    plan.PieceSize = 1 + seed % 97;
  } else if (log.size() > 1) {
    std::uniform_int_distribution<std::int64_t> at(1, static_cast<std::int64_t>(log.size()) - 1);
    for (unsigned i = seed % 17; i > 0; --i) {
      plan.Cuts.push_back(at(random));
    }
    std::sort(plan.Cuts.begin(), plan.Cuts.end());
    plan.Cuts.erase(std::unique(plan.Cuts.begin(), plan.Cuts.end()), plan.Cuts.end());
  }
  TariffState tariffs;
  tariffs.DefaultTariff = {0.12, 3, 1};
  const auto one_thread = testing_support::PassOnOneThread(log, tariffs, options, rows);
  const auto pieces = testing_support::PassInPieces(log, tariffs, options, rows, plan);
  if (pieces.Described != one_thread.Described || pieces.Rows != one_thread.Rows ||
      !(pieces.Result == one_thread.Result)) {
    std::abort();
  }
  return 0;
}
