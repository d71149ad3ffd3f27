#include "text/strings.h"

#include <gtest/gtest.h>

namespace foncal {
namespace {

TEST(Strings, PadAndCut) {
  EXPECT_EQ(PadRight("ABC", 5), "ABC  ");
  EXPECT_EQ(PadRight("ABCDEFG", 5), "ABCDE");
  EXPECT_EQ(PadRight("ABC", 0), "");
  EXPECT_EQ(PadLeft("1.50", 9), "     1.50");
  EXPECT_EQ(PadLeft("12345", 3), "123");  // a long text loses its end, not its beginning
  EXPECT_EQ(PadLeft("123456789012", 9), "123456789");
}

TEST(Strings, BlanksAreSpacesOnly) {
  EXPECT_EQ(TrimRight("AB  "), "AB");
  EXPECT_EQ(TrimRight("  AB"), "  AB");
  EXPECT_EQ(TrimRight("AB\t"), "AB\t");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(RemoveBlanks(" 1 .5 "), "1.5");
  EXPECT_EQ(RemoveBlanks("\t1"), "\t1");
}

TEST(Strings, UpperCaseTouchesOnlyAtoZ) {
  EXPECT_EQ(UpperCase("Bbs 2000"), "BBS 2000");
  EXPECT_EQ(UpperCase("\x84t\xE9"), "\x84T\xE9");  // code page 437 letters stay as they are
}

TEST(Strings, ReplicateAndZeroPadded) {
  EXPECT_EQ(Replicate(0, '-'), "");
  EXPECT_EQ(Replicate(79, '-'), std::string(79, '-'));
  EXPECT_EQ(ZeroPadded(5, 2), "05");
  EXPECT_EQ(ZeroPadded(1995, 2), "95");
  EXPECT_EQ(ZeroPadded(0, 2), "00");
  EXPECT_EQ(ZeroPadded(123, 0), "");
}

TEST(Strings, FixedTextCutsAtCapacity) {
  FixedText<5> text("ABCDEFG");
  EXPECT_EQ(text.View(), "ABCDE");
  text.Assign("");
  EXPECT_TRUE(text.Empty());
  EXPECT_EQ(FromColumn("abcdef", 3), "cdef");
  EXPECT_EQ(FromColumn("ab", 3), "");
  EXPECT_EQ(FromColumn("ab", 4), "");
}

TEST(Strings, EditDistanceCountsEditsAndSwapsOfNeighbours) {
  struct Case {
    std::string_view A, B;
    std::size_t Distance;
  };
  const Case cases[] = {
      {"", "", 0},
      {"", "ABC", 3},
      {"ABC", "", 3},
      {"Night Owl", "NIGHT OWL", 0},    // letter case does not count
      {"\x84t", "\x8ET", 0},            // nor in code page 437's own letters
      {"Night Owl", "Nihgt Owl", 1},    // two neighbours swapped are one edit
      {"Night Owl", "Night Owls", 1},   // one added
      {"Night Owl", "Nigt Ow", 2},      // two dropped
      {"Night Owl", "Knight Owl!", 2},  // one added at each end
      {"Board No. 72", "Board No. 27", 1},
      {"Board No. 72", "Board No. 144", 3},
      {"CA", "ABC", 3},  // a swap is not followed by an edit within it
      {"kitten", "sitting", 3},
      {"ABCDEF", "FEDCBA", 5},  // the same characters, far apart in order
      {"AABB", "BBAA", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistance(c.A, c.B), c.Distance) << c.A << " / " << c.B;
    EXPECT_EQ(EditDistance(c.B, c.A), c.Distance) << c.B << " / " << c.A;
    // The bound tells what the whole table tells, at the distance and on either side of it.
    for (std::size_t limit = c.Distance > 0 ? c.Distance - 1 : 0; limit <= c.Distance + 1; ++limit) {
      EXPECT_EQ(EditDistanceAtMost(c.A, c.B, limit), c.Distance <= limit)
          << c.A << " / " << c.B << " " << limit;
    }
  }
}

}  // namespace
}  // namespace foncal
