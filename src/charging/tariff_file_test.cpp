#include "charging/tariff_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/failure.h"

namespace foncal {
namespace {

TEST(TariffLine, AcceptedLines) {
  struct Case {
    const char* line;
    const char* name;
    double cost;
    double period;
    int units;
  };
  const Case cases[] = {
      {"Night Owl,1.20,3", "NIGHT OWL", 1.2, 3, 1},
      {"Night Owl , 1.20 , 3 ", "NIGHT OWL", 1.2, 3, 1},
      {"Night Owl,1.20,3,", "NIGHT OWL", 1.2, 3, 1},
      {"Night Owl,1.20,3,2", "NIGHT OWL", 1.2, 3, 2},
      {"  Night Owl,1.20,3", "  NIGHT OWL", 1.2, 3, 1},
      {"X,1 .5,1 5", "X", 1.5, 15, 1},
      {"X,1,3,300", "X", 1, 3, 44},
      {"X,1,3,-1", "X", 1, 3, 255},
      {"X,1,3,$10", "X", 1, 3, 16},
      {"X,-0.5,3", "X", -0.5, 3, 1},
      {",1,3", "", 1, 3, 1},
      {"caf\x82 bbs,1,3", "CAF\x82 BBS", 1, 3, 1},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1 3     ,1,3", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1 ", 1, 3, 1},
  };
  for (const Case& c : cases) {
    TariffRecord entry;
    ASSERT_TRUE(ParseTariffLine(c.line, entry)) << c.line;
    EXPECT_EQ(entry.Name.View(), c.name) << c.line;
    EXPECT_EQ(entry.Rate.Cost, c.cost) << c.line;
    EXPECT_EQ(entry.Rate.Period, c.period) << c.line;
    EXPECT_EQ(entry.Rate.UnitsPerCharge, c.units) << c.line;
  }
}

TEST(TariffLine, RejectedLines) {
  for (const char* line : {"", "Night Owl", "Night Owl,1.20", "Night Owl,1.20,3, ", "NIGHT OWL,1.2,3,2,5",
                           "X,1;2,3", "X,1,3,x", "X,,3", "X,1,", "X,1,3\n", "X,1,3,2 x"}) {
    TariffRecord entry;
    EXPECT_FALSE(ParseTariffLine(line, entry)) << testing::PrintToString(line);
  }
}

class TariffFileTest : public testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  // Tests run in parallel processes: each has a file of its own.
  std::string path_ = testing::TempDir() + "foncal_tariffs_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                      std::to_string(::getpid());
};

TEST_F(TariffFileTest, CommentsAndTheLimitOf200) {
  std::string bytes = "; comment\r\n";
  for (int i = 0; i < 250; ++i) {
    bytes += "BBS " + std::to_string(i) + ",1," + std::to_string(i + 1) + "\r\n;between\r\n";
  }
  bytes += "malformed\r\n";
  Write(bytes);
  TariffState tariffs;
  ReadTariffFile(tariffs, path_);
  EXPECT_EQ(tariffs.TariffCount, 200);
  EXPECT_EQ(tariffs.TariffTable[199].Name.View(), "BBS 199");
}

TEST_F(TariffFileTest, FailuresEndTheRun) {
  TariffState tariffs;
  try {
    ReadTariffFile(tariffs, "no such tariffs.");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Line, "The File \"no such tariffs.\" does not exist.");
    EXPECT_EQ(failure.ExitCode, 1);
  }
  Write("A,1,3\r\n\r\nB,1,3\r\n");  // an empty line is an entry without cost
  try {
    ReadTariffFile(tariffs, path_);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Line, "The file format is invalid.");
  }
  EXPECT_THROW(ReadTariffFile(tariffs, testing::TempDir()), Failure);  // a directory does not open
}

TEST_F(TariffFileTest, ResolveTariff) {
  Write("NIGHT OWL,1.2,3,2\r\nNIGHT OWL,9,9,9\r\nFREE BBS,0,5,2\r\nOTHERS,0.5,1\r\n");
  TariffState tariffs;
  tariffs.DefaultTariff = {0.1, 2, 7};
  ReadTariffFile(tariffs, path_);
  ASSERT_EQ(tariffs.TariffCount, 4);
  const Tariff owl = ResolveTariff(tariffs, "Night Owl");  // first entry of the upper-cased name
  EXPECT_EQ(owl.Cost, 1.2);
  EXPECT_EQ(owl.UnitsPerCharge, 2);
  const Tariff free_bbs = ResolveTariff(tariffs, "free bbs");  // cost 0 is no entry
  EXPECT_EQ(free_bbs.Cost, 0.1);
  EXPECT_EQ(free_bbs.Period, 2);
  EXPECT_EQ(free_bbs.UnitsPerCharge, 7);
  EXPECT_EQ(ResolveTariff(tariffs, "Unknown").Cost, 0.1);
  EXPECT_EQ(ResolveTariff(tariffs, "Others").Cost, 0.5);

  TariffState none;
  ReadTariffFile(none, "");
  EXPECT_EQ(none.TariffCount, 0);
  EXPECT_EQ(ResolveTariff(none, "NIGHT OWL").Cost, 0);
}

}  // namespace
}  // namespace foncal
