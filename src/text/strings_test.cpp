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

}  // namespace
}  // namespace foncal
