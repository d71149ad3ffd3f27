/*
 * Checks the Windows side of the platform layer: how typed names become full upper-case paths,
 * which arguments count as files, and what a console displays. The path and argument tests pass
 * the current directory in as text, so their expectations don't depend on where they run. The
 * console test needs a real screen and skips itself without one.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <string>

#include "platform/output.h"
#include "platform/platform.h"

namespace foncal {
namespace {

TEST(ExpandPath, DriveDirectoryAndUpperCaseAsDosDid) {
  // Surplus ".." steps stop at the root: from C:\COMM, three of them before x still give C:\X.
  const std::pair<const char*, const char*> cases[] = {
      {"calls.log", "C:\\COMM\\CALLS.LOG"},
      {"..\\calls.log", "C:\\CALLS.LOG"},
      {"sub/../Calls.LOG", "C:\\COMM\\CALLS.LOG"},  // "/" separates too
      {".\\a\\\\b\\.\\c", "C:\\COMM\\A\\B\\C"},
      {"..\\..\\..\\x", "C:\\X"},
      {"\\logs\\q.log", "C:\\LOGS\\Q.LOG"},
      {"c:\\a\\.\\b", "C:\\A\\B"},
      {"d:\\logs\\q.log", "D:\\LOGS\\Q.LOG"},
      {"c:", "C:\\COMM"},
      {"\\", "C:\\"},
      {"caf\x82.log", "C:\\COMM\\CAF\x82.LOG"},  // only a to z change case
  };
  for (const auto& [name, full] : cases) {
    EXPECT_EQ(ExpandPath(name, "C:\\COMM"), full) << name;
  }
  const std::string long_name(200, 'n');
  // A root directory already ends in a backslash, so none is added.
  EXPECT_EQ(ExpandPath(long_name, "C:\\"), "C:\\" + std::string(200, 'N'));  // not cut at 79
}

TEST(HostArguments, AnArgumentBeginningWithASlashIsAnOption) {
  EXPECT_FALSE(IsHostFileArgument("/tmp/q.log", "C:\\"));
  EXPECT_FALSE(IsHostFileArgument("/P", "C:\\"));
}

TEST(Console, ShowsTheCharactersTheBytesStandFor) {
  ::AllocConsole();  // fails harmlessly when there is one already
  // A fresh buffer starts blank with its cursor at 0,0, where the text is read back.
  const HANDLE screen =
      ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE) {
    GTEST_SKIP() << "no console on this host";
  }
  // The descriptor now owns the handle, so _close releases both.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(screen), _O_WRONLY);
  Output out;
  ConnectOutput(out, fd);
  EXPECT_TRUE(out.Terminal);
  // 0x1B must appear as a left arrow, not start an escape sequence.
  WriteLine(out, "\xC4\xB0\xB1\xB2\x1B\x82");
  ASSERT_TRUE(Flush(out));
  std::wstring shown(6, L'\0');
  DWORD read = 0;
  ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen, shown.data(), 6, COORD{0, 0}, &read));
  EXPECT_EQ(shown, L"\u2500\u2591\u2592\u2593\u2190\u00E9");
  ::_close(fd);
}

}  // namespace
}  // namespace foncal
