#include "platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace foncal {
namespace {

TEST(ExpandPath, CleansTheFullPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"calls.log", "/home/sysop/comm/calls.log"},
      {"../calls.log", "/home/sysop/calls.log"},
      {"sub/../Calls.LOG", "/home/sysop/comm/Calls.LOG"},
      {"./a//b/./c", "/home/sysop/comm/a/b/c"},
      {"../../../../x", "/x"},
      {"/var/log/../log/qmodem.log", "/var/log/qmodem.log"},
      {"/..", "/"},
      {"a\\b", "/home/sysop/comm/a\\b"},  // only "/" separates
  };
  for (const auto& [name, full] : cases) {
    EXPECT_EQ(ExpandPath(name, "/home/sysop/comm"), full) << name;
  }
  EXPECT_EQ(ExpandPath("calls.log", "/"), "/calls.log");
}

class FindFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) / ("foncal_find_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  static void Touch(const char* name) { std::ofstream(name) << "x"; }
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

TEST_F(FindFileTest, LetterCaseDoesNotMatterButTheExactSpellingWins) {
  EXPECT_EQ(FindDefaultFile({"QMODEM.LOG"}), "");
  std::filesystem::create_directory("QMODEM.LOG");  // a directory does not count
  EXPECT_EQ(FindDefaultFile({"QMODEM.LOG"}), "");
  Touch("qmodem.log");
  Touch("Qmodem.log");
  EXPECT_EQ(FindDefaultFile({"QMODEM.LOG"}), "Qmodem.log");  // the first in byte order
  Touch("fctaxes");
  EXPECT_EQ(FindDefaultFile({"FCTAXES.", "FCTAXES"}), "fctaxes");
  Touch("FCTAXES");
  EXPECT_EQ(FindDefaultFile({"FCTAXES.", "FCTAXES"}), "FCTAXES");
  Touch("FCTAXES.");
  EXPECT_EQ(FindDefaultFile({"FCTAXES.", "FCTAXES"}), "FCTAXES.");
}

}  // namespace
}  // namespace foncal
