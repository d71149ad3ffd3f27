#include <gtest/gtest.h>

#include "platform/platform.h"

namespace foncal {
namespace {

TEST(ExpandPath, DriveDirectoryAndUpperCaseAsDosDid) {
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
  EXPECT_EQ(ExpandPath(long_name, "C:\\"), "C:\\" + std::string(200, 'N'));  // not cut at 79
}

TEST(HostArguments, AnArgumentBeginningWithASlashIsAnOption) {
  EXPECT_FALSE(IsHostFileArgument("/tmp/q.log", "C:\\"));
  EXPECT_FALSE(IsHostFileArgument("/P", "C:\\"));
}

}  // namespace
}  // namespace foncal
