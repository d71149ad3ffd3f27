// The input holds a command line, a tariff file and a log, in this order, separated by two bytes 0xFF 0xFE.
// The tariff file is named by its /P, the log by its file argument.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foncal::fuzzing;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSeparator = "\xFF\xFE";
  const std::size_t first = input.find(kSeparator);
  const std::string_view arguments = input.substr(0, first);
  std::string_view rest = first == std::string_view::npos ? std::string_view{} : input.substr(first + 2);
  const std::size_t second = rest.find(kSeparator);
  const std::string_view tariffs = rest.substr(0, second);
  const std::string_view log =
      second == std::string_view::npos ? std::string_view{} : rest.substr(second + 2);

  WriteFile("tariffs", tariffs);
  WriteFile("calls.log", log);
  std::vector<std::string> command = SplitArguments(arguments);
  command.insert(command.begin(), {"calls.log", "/Ptariffs"});
  RunWhole(command);
  return 0;
}
