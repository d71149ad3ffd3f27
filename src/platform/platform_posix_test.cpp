#include "platform/platform.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/fixture.h"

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

// "-" begins an option, whatever the directory holds; "/" begins an option or a path, and a path when what
// stands before its second "/" is a directory, as "/" itself is.
TEST_F(FindFileTest, WhichArgumentsAreFileNames) {
  Touch("-N");
  Touch("N");
  std::filesystem::create_directory("sub");
  Touch("sub/calls.log");
  const std::string here = std::filesystem::current_path().string();
  const std::pair<std::string, bool> cases[] = {
      {"-N", false},
      {"/N", false},
      {"N", false},
      {"//nothere.log", true},
      {"/nothere/calls.log", false},
      {here + "/sub/calls.log", true},
      {here + "/sub/nothere.log", true},
      {"", false},
  };
  for (const auto& [argument, is_file] : cases) {
    EXPECT_EQ(IsHostFileArgument(argument, here), is_file) << argument;
  }
}

// Run in a directory that was removed: the system cannot tell where we are, and the caller is told so.
TEST_F(FindFileTest, ACurrentDirectoryThatIsGone) {
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(dir_ / "gone");
  EXPECT_EQ(CurrentDirectory(), "");
  std::filesystem::current_path(dir_);
  EXPECT_EQ(CurrentDirectory(), std::filesystem::current_path().string());
}

// The processors to run on follow the affinity mask: pinned to two, two (or fewer, under a cgroup's quota
// of less), whatever the machine has.
TEST(ProcessorsToRunOn, TheAffinityMaskCounts) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 3) {
    GTEST_SKIP() << "fewer than 3 processors to pin to";
  }
  const unsigned before = ProcessorsToRunOn();
  EXPECT_LE(before, static_cast<unsigned>(CPU_COUNT(&all)));
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, set = 0; cpu < CPU_SETSIZE && set < 2; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++set;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
  const unsigned pinned = ProcessorsToRunOn();
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, std::min(2u, before));
  EXPECT_GE(pinned, 1u);
}

// A cgroup's CPU quota, rounded up to whole processors, in either version of the cgroup file system; none
// where it is "max", -1, missing, or of another controller.
TEST(CgroupProcessors, TheQuotaOfTheProcessCgroupRoundedUp) {
  const testing_support::TempDir dir;
  const std::filesystem::path root = std::filesystem::path(dir.Path) / "cgroup";
  const auto write = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  write("cpu.max", "150000 100000\n");
  write("docker/abc/cpu.max", "max 100000\n");
  write("cpu/docker/abc/cpu.cfs_quota_us", "50000\n");
  write("cpu/docker/abc/cpu.cfs_period_us", "100000\n");
  write("cpu/unlimited/cpu.cfs_quota_us", "-1\n");
  write("cpu/unlimited/cpu.cfs_period_us", "100000\n");
  const struct {
    const char* SelfCgroup;
    unsigned Processors;
  } cases[] = {
      {"0::/\n", 2},                                    // v2 at the root: 1.5 processors
      {"0::/docker/abc\n", 0},                          // v2, no limit
      {"0::/elsewhere\n", 0},                           // v2, no file
      {"4:memory:/x\n3:cpu,cpuacct:/docker/abc\n", 1},  // v1, among other controllers
      {"3:cpuacct,cpu:/unlimited\n", 0},                // v1, no limit
      {"3:cpuset:/docker/abc\n", 0},                    // not the cpu controller
      {"garbage\n", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CgroupProcessors(c.SelfCgroup, root.string()), c.Processors) << c.SelfCgroup;
  }
}

TEST(WriteAllBytes, AShortWriteIsResumedWhereItStopped) {
  struct sigaction action {};
  action.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string bytes(4 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 7 + i / 251);
  }
  const pthread_t writer = ::pthread_self();
  std::string read;
  std::thread reader([&] {
    char chunk[1000];
    for (;;) {
      ::pthread_kill(writer, SIGUSR1);  // often in the middle of a write into a full pipe
      const ssize_t count = ::read(ends[0], chunk, sizeof chunk);
      if (count <= 0) {
        break;
      }
      read.append(chunk, static_cast<std::size_t>(count));
    }
  });
  EXPECT_EQ(WriteAllBytes(ends[1], bytes.data(), bytes.size()), 0);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(read.size(), bytes.size());
  EXPECT_TRUE(read == bytes);
}

}  // namespace
}  // namespace foncal
