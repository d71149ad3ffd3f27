// The start-up check: the program stops on damage to what it runs or prints, and nothing else stops it: not
// stripping, not a debug-link split, not a host without /proc.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/banner.h"
#include "platform/elf_image.h"
#include "report/speed_histogram.h"
#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

const std::string kExamples = FONCAL_SOURCE_DIR "/examples";

void ExpectDamaged(const std::string& program) {
  const Result result = RunIn(kExamples, {"/C0.12,3"}, program);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, Banner() + "The program file is damaged.\r\n");
}

std::string Copy(const TempDir& dir, const std::string& name) {
  const std::string copy = dir.File(name);
  std::filesystem::copy_file(FONCAL_PROGRAM, copy);
  return copy;
}

void FlipByteAt(const std::string& path, std::size_t offset) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offset));
  const char byte = static_cast<char>(file.get());
  file.seekp(static_cast<std::streamoff>(offset));
  file.put(static_cast<char>(byte ^ 0x01));
}

// The offset in the program file of the code of a function that runs only for the report, found by the
// bytes of the same function linked into this test from the same library: the first stretch of them that
// stands once in the program file. Stretches that hold addresses relative to the code differ between the two
// programs and are not found.
std::size_t OffsetOfReportCode(const std::string& program) {
  void (*function)(Output&, const SpeedTally&, const GraphCharSet&) = PrintSpeedHistogram;
  std::uintptr_t address = 0;
  std::memcpy(&address, &function, sizeof address);
  const std::string bytes = ReadAll(program);
  for (std::size_t start = 0; start < 256; start += 4) {
    const std::string code(reinterpret_cast<const char*>(address) + start, 24);
    const std::size_t first = bytes.find(code);
    if (first != std::string::npos && bytes.find(code, first + 1) == std::string::npos) {
      return first + 8;
    }
  }
  ADD_FAILURE() << "the report's code is not in " << program;
  return 0;
}

#if !defined(_WIN32)
// The sample report, run by the given program file.
void ExpectTheSampleReport(const std::string& program) {
  const Result result = RunIn(kExamples, {"/C0.12,3"}, program);
  EXPECT_EQ(result.ExitCode, 0) << program;
  EXPECT_EQ(result.Out, ReadAll(kExamples + "/REPORT.TXT")) << program;
}

// Runs a host tool on the copy; false when the host has no such tool.
bool Tool(const std::string& tool, const std::vector<std::string>& arguments) {
  if (::access(tool.c_str(), X_OK) != 0) {
    return false;
  }
  const Result result = RunIn("/", arguments, tool);
  EXPECT_EQ(result.ExitCode, 0) << tool << ": " << result.Err;
  return true;
}

TEST(Integrity, StrippedAndSplitCopiesRunAsBuilt) {
  TempDir dir;
  const std::string exact = Copy(dir, "exact");
  ExpectTheSampleReport(exact);

  const std::string stripped = Copy(dir, "stripped");
  if (!Tool("/usr/bin/strip", {stripped})) {
    GTEST_SKIP() << "no strip on this host";
  }
  ExpectTheSampleReport(stripped);

  const std::string without_debug = Copy(dir, "without-debug");
  ASSERT_TRUE(Tool("/usr/bin/objcopy", {"--strip-debug", without_debug}));
  ExpectTheSampleReport(without_debug);

  // What packagers do: the debug information into a file of its own, linked from the stripped program.
  const std::string split = Copy(dir, "split");
  ASSERT_TRUE(Tool("/usr/bin/objcopy", {"--only-keep-debug", split, split + ".debug"}));
  ASSERT_TRUE(Tool("/usr/bin/objcopy", {"--strip-debug", split}));
  ASSERT_TRUE(Tool("/usr/bin/objcopy", {"--add-gnu-debuglink=" + split + ".debug", split}));
  ExpectTheSampleReport(split);
  EXPECT_NE(ReadAll(split), ReadAll(exact));
}

TEST(Integrity, NoProcIsNeeded) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer itself needs /proc";
#endif
  // A mount namespace of its own with an empty /proc, as in a chroot or a container without it.
  const std::string script = "mount -t tmpfs tmpfs /proc && test ! -e /proc/self && exec \"$0\" \"$@\"";
  const std::string unshare = "/usr/bin/unshare";
  if (::access(unshare.c_str(), X_OK) != 0 ||
      RunIn("/", {"-rm", "/bin/sh", "-c", "mount -t tmpfs tmpfs /proc"}, unshare).ExitCode != 0) {
    GTEST_SKIP() << "no mount namespace of its own on this host";
  }
  const Result result =
      RunIn(kExamples, {"-rm", "/bin/sh", "-c", script, FONCAL_PROGRAM, "/C0.12,3"}, unshare);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out, ReadAll(kExamples + "/REPORT.TXT"));
}

#else
TEST(Integrity, StrippedCopiesAndNoProc) {
  GTEST_SKIP() << "needs what only POSIX has: strip, objcopy and mount namespaces";
}
#endif  // the tools and namespaces of POSIX hosts

TEST(Integrity, AFlippedByteOfCodeStops) {
  TempDir dir;
  const std::string copy = Copy(dir, "code");
  FlipByteAt(copy, OffsetOfReportCode(copy));
  ExpectDamaged(copy);
}

TEST(Integrity, AFlippedByteOfTheUsageTextStops) {
  TempDir dir;
  const std::string copy = Copy(dir, "usage");
  const std::string line = " /FDD-MM-AA        - First day to analyse";
  const std::size_t found = ReadAll(copy).find(line);
  ASSERT_NE(found, std::string::npos);
  FlipByteAt(copy, found + line.size() - 1);
  ExpectDamaged(copy);
}

#if !defined(_WIN32)
// The sum covers every read-only segment from its first byte on, where the segment starts past the file
// header: here the segment of the read-only data, which holds the usage text.
TEST(Integrity, AFlippedFirstByteOfTheReadOnlyDataStops) {
  TempDir dir;
  const std::string copy = Copy(dir, "rodata");
  const std::string bytes = ReadAll(copy);
  std::uint64_t header_size = 0;
  const auto segments = elf::LoadableSegments(bytes, header_size);
  ASSERT_TRUE(segments);
  const std::size_t usage = bytes.find(" /FDD-MM-AA        - First day to analyse");
  ASSERT_NE(usage, std::string::npos);
  const auto holds_usage = [&](const elf::Segment& s) {
    return !s.Writable && s.Offset <= usage && usage < s.Offset + s.Size;
  };
  const auto data = std::find_if(segments->begin(), segments->end(), holds_usage);
  ASSERT_NE(data, segments->end());
  ASSERT_GE(data->Offset, header_size) << "the read-only data share the segment of the file header";
  FlipByteAt(copy, static_cast<std::size_t>(data->Offset));
  ExpectDamaged(copy);
}
#endif

TEST(Integrity, AFlippedByteOfTheBannerStops) {
  // The banner lines are stored scrambled among the read-only data, which the image checksum covers.
  TempDir dir;
  const std::string copy = Copy(dir, "banner");
  const std::string stored(kBannerLine1.data(), kBannerLine1.size());
  const std::size_t found = ReadAll(copy).find(stored);
  ASSERT_NE(found, std::string::npos);
  FlipByteAt(copy, found + 5);
  const Result result = RunIn(kExamples, {"/C0.12,3"}, copy);
  EXPECT_EQ(result.ExitCode, 1);
  const std::string damaged = "\r\nThe program file is damaged.\r\n";
  ASSERT_GE(result.Out.size(), damaged.size());
  EXPECT_EQ(result.Out.substr(result.Out.size() - damaged.size()), damaged);
  EXPECT_NE(result.Out.substr(0, 6), "FONCAL");  // the damaged banner is what goes out first
}

}  // namespace
}  // namespace foncal::testing_support
