#include "frame/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture.h"

// While this is not 0, every allocation of at least this many bytes fails: the way to make a run meet
// std::bad_alloc. It replaces the allocation functions of this test program only, and not under
// ThreadSanitizer, whose runtime has its own and takes no others.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FONCAL_NO_ALLOCATION_FAULTS 1
#endif
#endif
static std::size_t fail_allocations_from = 0;
#if !defined(FONCAL_NO_ALLOCATION_FAULTS)

void* operator new(std::size_t size) {
  if (fail_allocations_from != 0 && size >= fail_allocations_from) {
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// The forms that return null rather than throw (std::stable_sort's buffer asks for them) come from the same
// allocation, so that the deletes above free what they get.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (fail_allocations_from != 0 && size >= fail_allocations_from) {
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (fail_allocations_from != 0 && size >= fail_allocations_from) {
    throw std::bad_alloc();
  }
  const auto align = static_cast<std::size_t>(alignment);
#if defined(_WIN32)
  void* memory = _aligned_malloc(size == 0 ? 1 : size, align);
#else
  void* memory = std::aligned_alloc(align, (size + align - 1) / align * align);
#endif
  if (memory != nullptr) {
    return memory;
  }
  throw std::bad_alloc();
}
void FreeAligned(void* memory) {
#if defined(_WIN32)
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  FreeAligned(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  FreeAligned(memory);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
#endif

namespace foncal {
namespace {

using testing_support::FileNumber;

// Standard output and standard error on one terminal: the notes are held and come after the report's last
// line, and before the line of a failure.
TEST(RunProgram, OnOneTerminalTheNotesComeAfterTheReport) {
  const std::filesystem::path log =
      std::filesystem::path(testing::TempDir()) / ("foncal_driver_" + std::to_string(FileNumber()) + ".log");
  std::ofstream(log) << "10:15:02  14-03-95  Connected With  : A BBS\r\n10:15:02  14-03-95  Online\r\n"
                        "10:25:02  14-03-95  Elapsed Online 00:10:00\r\n";
  const auto run = [&](std::vector<std::string> arguments) {
    std::string both;
    Output out;
    out.Capture = &both;
    out.Terminal = true;
    Output errors;
    errors.Capture = &both;
    errors.Terminal = true;
    errors.FlushFirst = &out;
    errors.Hold = true;
    const int exit_code = RunProgram(arguments, out, errors, /*verify_program_file=*/false);
    return std::pair{exit_code, both};
  };
  const auto [code, report] = run({log.string(), "/F31-02-95", "/C0,0"});
  EXPECT_EQ(code, 0);
  const std::string note =
      "foncal: /F31-02-95 reads as 31-02-95, which is not a real day (DD-MM-AA: a month of 01 to 12, a day "
      "of "
      "01 to the month's last)\n";
  EXPECT_EQ(report.find("Total :"), report.rfind("Total :"));
  EXPECT_TRUE(report.ends_with("\r\n" + note)) << report;  // after the report's last line
  const auto [failed, failure] = run({log.string(), "/F31-02-95", "/X"});
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(failure.ends_with(note + "Invalid Option: /X\r\n")) << failure;
  std::filesystem::remove(log);
}

TEST(RunProgram, RunningOutOfMemoryEndsWithOneLineAndCode1) {
  const std::filesystem::path log =
      std::filesystem::path(testing::TempDir()) / ("foncal_driver_" + std::to_string(FileNumber()) + ".log");
#if defined(FONCAL_NO_ALLOCATION_FAULTS)
  GTEST_SKIP() << "no allocation faults under ThreadSanitizer";
#endif
  std::ofstream(log) << "10:15:02  14-03-95  Online\r\n";
  std::string out_bytes;
  std::string error_bytes;
  Output out;
  out.Capture = &out_bytes;
  Output errors;
  errors.Capture = &error_bytes;
  fail_allocations_from = 64 * 1024;  // the log's read block
  const int exit_code = RunProgram({log.string(), "/P"}, out, errors, /*verify_program_file=*/false);
  fail_allocations_from = 0;
  std::filesystem::remove(log);
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(error_bytes, "foncal: out of memory\n");
  EXPECT_EQ(out_bytes.find("FONCAL 1.0.0"), 0u);  // the banner still went out
  EXPECT_EQ(out_bytes.find("Total"), std::string::npos);
}

}  // namespace
}  // namespace foncal
