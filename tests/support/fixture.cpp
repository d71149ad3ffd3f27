#include "support/fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace foncal::testing_support {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(Path, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string Banner() {
  return "FONCAL 1.0.0 - What your BBS calls cost\r\n"
         "Charges the calls of a QModem log by tariff, per BBS and per speed\r\n";
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  return bytes;
}

std::string LogLine(const std::string& text, const std::string& date) {
  return "10:15:02  " + date + "  " + text + "\r\n";
}

std::string LogCall(const std::string& name, const std::string& speed, const std::string& elapsed,
                    const std::string& date) {
  return LogLine("Connected With  : " + name, date) + LogLine("++ Phone Number : 555-0100", date) +
         LogLine("++ Comm Speed   : " + speed, date) + LogLine("Online", date) +
         LogLine("Elapsed Online " + elapsed, date);
}

}  // namespace foncal::testing_support
