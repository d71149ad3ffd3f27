/*
 * Checks the parsing of single lines, the reading of whole files and the lookups made on the
 * result. The line tests call ParseTariffLine directly with tables of cases. The file tests write
 * exact bytes to a temporary file, read it back through the fixture and then examine the table,
 * the failure thrown or the captured diagnostics.
 */
#include "charging/tariff_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/failure.h"
#include "support/fixture.h"

namespace foncal {
namespace {

using testing_support::FileNumber;

TEST(TariffLine, AcceptedLines) {
  struct Case {
    const char* line;
    const char* name;
    double cost;
    double period;
    int units;
  };
  // Some rows fix less obvious results: 300 keeps its low byte, 300 - 256 = 44; -1 becomes 255;
  // "$10" is hexadecimal, 16. The long name is 29 characters once its trailing blanks are trimmed,
  // and the cut to 28 drops the "3" and leaves a blank at the end.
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
    // A new record for each row keeps values of the row before from passing as parsed ones.
    TariffRecord entry;
    // ASSERT ends the test at a refused line, since the comparisons below would then look at a
    // record that was not filled.
    ASSERT_EQ(ParseTariffLine(c.line, entry).Field, TariffField::None) << c.line;
    EXPECT_EQ(entry.Name.View(), c.name) << c.line;
    EXPECT_EQ(entry.Rate.Cost, c.cost) << c.line;
    EXPECT_EQ(entry.Rate.Period, c.period) << c.line;
    EXPECT_EQ(entry.Rate.UnitsPerCharge, c.units) << c.line;
  }
}

TEST(TariffLine, RejectedLinesNameTheFieldAtFault) {
  struct Case {
    const char* line;
    TariffField field;
    const char* description;
  };
  // The rows pair each fault with its wording, so a changed message has to be changed here as
  // well. "Night Owl,1.20" and "X,1," both fail at the period, but only the first lacks the field
  // altogether.
  const Case cases[] = {
      {"", TariffField::Name,
       "the name \"\" has no cost and period after it (an empty line is an entry too)"},
      {"Night Owl", TariffField::Name, "the name \"Night Owl\" has no cost and period after it"},
      {"Night Owl,1.20", TariffField::Period, "the period after the cost is missing"},
      {"X,1;2,3", TariffField::Cost, "the cost \"1;2\" is not a number"},
      {"X,,3", TariffField::Cost, "the cost \"\" is not a number"},
      {"X,1,", TariffField::Period, "the period \"\" is not a number"},
      {"X,1,3\n", TariffField::Period, "the period \"3\n\" is not a number"},
      {"Night Owl,1.20,3, ", TariffField::UnitsPerCharge,
       "the units per charge \" \" are not a whole number"},
      {"NIGHT OWL,1.2,3,2,5", TariffField::UnitsPerCharge,
       "the units per charge \"2,5\" are not a whole number"},
      {"X,1,3,x", TariffField::UnitsPerCharge, "the units per charge \"x\" are not a whole number"},
      {"X,1,3,2 x", TariffField::UnitsPerCharge, "the units per charge \"2 x\" are not a whole number"},
  };
  for (const Case& c : cases) {
    TariffRecord entry;
    const TariffFault fault = ParseTariffLine(c.line, entry);
    // PrintToString escapes the line feed that one row contains, which keeps the failure message
    // readable.
    EXPECT_EQ(fault.Field, c.field) << testing::PrintToString(c.line);
    EXPECT_EQ(DescribeTariffFault(fault), c.description) << testing::PrintToString(c.line);
  }
}

class TariffFileTest : public testing::Test {
 protected:
  // Runs after a failed assertion too, so the temporary file does not stay behind.
  void TearDown() override { std::remove(path_.c_str()); }
  // Binary mode keeps "\r\n" as given on every platform. The stream is a temporary, closed at the
  // end of the statement, so the bytes are in the file before Read opens it.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  void Read(TariffState& tariffs, const std::string& name) {
    Output errors;
    errors.Capture = &errors_;
    ReadTariffFile(tariffs, name, errors);
  }
  // A member rather than a local of Read, so that the diagnostics can still be examined after Read
  // has thrown.
  std::string errors_;
  // Tests run in parallel processes: each has a file of its own.
  std::string path_ = testing::TempDir() + "foncal_tariffs_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                      std::to_string(FileNumber());
};

// The last line would end the run if it were parsed, so a normal return shows that reading stopped
// at the limit. "BBS 199" in the last place shows that the comments in between took no entries.
TEST_F(TariffFileTest, CommentsAndTheLimitOf200) {
  std::string bytes = "; comment\r\n";
  for (int i = 0; i < 250; ++i) {
    bytes += "BBS " + std::to_string(i) + ",1," + std::to_string(i + 1) + "\r\n;between\r\n";
  }
  bytes += "malformed\r\n";
  Write(bytes);
  TariffState tariffs;
  Read(tariffs, path_);
  EXPECT_EQ(tariffs.TariffCount, 200);
  EXPECT_EQ(tariffs.TariffTable[199].Name.View(), "BBS 199");
}

TEST_F(TariffFileTest, FailuresEndTheRun) {
  TariffState tariffs;
  try {
    Read(tariffs, "no such tariffs.");
    // Reached only when nothing was thrown; FAIL records the failure and returns, so it does not
    // land in the catch below.
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Line, "The File \"no such tariffs.\" does not exist.");
    EXPECT_EQ(failure.ExitCode, 1);
  }
  Write("; tariffs\r\nA,1,3\r\n\r\nB,1,3\r\n");  // an empty line is an entry without cost
  try {
    Read(tariffs, path_);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Line, "The file format is invalid.");
    EXPECT_EQ(
        failure.Detail,
        path_ + ", line 3: the name \"\" has no cost and period after it (an empty line is an entry too)");
  }
  // The fault travels in the exception alone: for a text file with "\r\n" line ends no separate
  // warning is written.
  EXPECT_EQ(errors_, "");
  EXPECT_THROW(Read(tariffs, testing::TempDir()), Failure);  // a directory does not open
}

TEST_F(TariffFileTest, ResolveTariff) {
  Write("NIGHT OWL,1.2,3,2\r\nNIGHT OWL,9,9,9\r\nFREE BBS,0,5,2\r\nOTHERS,0.5,1\r\n");
  TariffState tariffs;
  // The three values differ from those in the file, so each check below tells a default from an
  // entry.
  tariffs.DefaultTariff = {0.1, 2, 7};
  Read(tariffs, path_);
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
  Read(none, "");
  EXPECT_EQ(none.TariffCount, 0);
  // With no entries and no default set, the cost is the 0 that a new TariffState starts with.
  EXPECT_EQ(ResolveTariff(none, "NIGHT OWL").Cost, 0);
}

// The line a name the file does not price looks like: the same but for blanks at its ends and letter case,
// or a character or two apart in a name of six or more; never a line that costs nothing.
TEST_F(TariffFileTest, ResemblingEntry) {
  Write("NIGHT OWL BBS,1.2,3\r\nEXEC-PC,0.48,1\r\nFREE BOARD,0,5\r\nCAF\x90,1,1\r\n");
  TariffState tariffs;
  Read(tariffs, path_);
  struct Case {
    std::string_view Name;
    const char* Like;  // null for none
  };
  // The limits are tested from both sides: two added characters match and three do not. "EXEC" is
  // three shorter than "EXEC-PC", so its length alone rules it out.
  const Case cases[] = {
      {"  Night Owl BBS ", "NIGHT OWL BBS"},
      {"NIGTH OWL BBS", "NIGHT OWL BBS"},    // two neighbours swapped
      {"NIGHT OWL BBS!!", "NIGHT OWL BBS"},  // two added
      {"NIGHT OWL BBS!!!", nullptr},         // three
      {"NIGHT OWL", nullptr},                // four fewer
      {"EXEC-PCX", "EXEC-PC"},
      {"EXECPC", "EXEC-PC"},     // six characters, one dropped
      {"EXEC", nullptr},         // too short for a slip
      {"FREE BOARDS", nullptr},  // a line of price 0 is none
      {"Caf\x82", "CAF\x90"},    // code page 437's own letters, in a short name
      {"CHANNEL 1", nullptr},
  };
  for (const Case& c : cases) {
    const TariffRecord* like = ResemblingEntry(tariffs, c.Name);
    if (c.Like == nullptr) {
      EXPECT_EQ(like, nullptr) << c.Name;
    } else {
      // Has to be an ASSERT, because the next line dereferences the pointer.
      ASSERT_NE(like, nullptr) << c.Name;
      EXPECT_EQ(like->Name.View(), c.Like) << c.Name;
    }
  }
}

}  // namespace
}  // namespace foncal
