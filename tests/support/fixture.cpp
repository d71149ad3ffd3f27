/*
 * Holds the helpers that work the same on each host: they build log text, write and read files,
 * and judge or convert what a run gave back. The log builders rest on one another, LogCall on
 * LogLine and kOneCall on LogCall, so a change to the line layout reaches them all. The TempDir
 * constructor and RunIn are defined per platform, in the POSIX and Windows fixtures.
 */
#include "support/fixture.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
#define FONCAL_HAS_ICONV 1
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace foncal::testing_support {

// Binary mode keeps CR LF as it is on Windows. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The owner's rights are restored first, so that a directory a test has made read-only can still
// be emptied. Errors go into a variable because a destructor must not throw.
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

// Eight characters of time, two blanks, eight of date and two blanks put the text at column 21; a
// date of another length would shift it.
std::string LogLine(const std::string& text, const std::string& date) {
  return "10:15:02  " + date + "  " + text + "\r\n";
}

std::string LogCall(const std::string& name, const std::string& speed, const std::string& elapsed,
                    const std::string& date) {
  return LogLine("Connected With  : " + name, date) + LogLine("++ Phone Number : 555-0100", date) +
         LogLine("++ Comm Speed   : " + speed, date) + LogLine("Online", date) +
         LogLine("Elapsed Online " + elapsed, date);
}

std::string WithoutCarriageReturns(std::string bytes) {
  // After the erase, at stands on the LF, so one CR is taken per line end: CR CR LF keeps one CR,
  // and a CR without LF stays.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at)) {
    bytes.erase(at, 1);
  }
  return bytes;
}

const std::string kOneCall = LogCall("SAMPLE BBS", "2400-N81", "00:26:26");

bool HasReport(const Result& result) {
  return result.ExitCode == 0 && result.Out.find("Total :") != std::string::npos;
}

std::string Canonical(const std::string& path) {
  return std::filesystem::canonical(path).string();
}

unsigned long FileNumber() {
  return std::random_device{}();
}

bool ConvertCp437ToUtf8([[maybe_unused]] const std::string& bytes, [[maybe_unused]] std::string& converted) {
#if !defined(FONCAL_HAS_ICONV)
  return false;
#else
  const iconv_t converter = ::iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  std::string in = bytes;
  // A character takes at most four bytes in UTF-8, so the output cannot run out of room.
  converted.assign(4 * bytes.size(), '\0');
  char* from = in.data();
  char* to = converted.data();
  std::size_t from_left = in.size();
  std::size_t to_left = converted.size();
  const bool done = ::iconv(converter, &from, &from_left, &to, &to_left) != static_cast<std::size_t>(-1);
  ::iconv_close(converter);
  // iconv counts to_left down as it writes; cutting off what is left keeps just the converted
  // bytes.
  converted.resize(converted.size() - to_left);
  return done;
#endif
}

}  // namespace foncal::testing_support
