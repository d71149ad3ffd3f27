/*
 * Compares the histogram's whole output, byte for byte, with expected text. A helper puts the
 * counts in a tally, has the output captured in a string and flushes it before the string is
 * returned.
 */
#include "report/speed_histogram.h"

#include <gtest/gtest.h>

#include <string>

namespace foncal {
namespace {

std::string Histogram(std::array<std::uint64_t, kSpeedCount> counts, const GraphCharSet& chars) {
  SpeedTally speeds;
  speeds.SpeedCounts = counts;
  std::string bytes;
  Output out;
  out.Capture = &bytes;
  PrintSpeedHistogram(out, speeds, chars);
  Flush(out);
  return bytes;
}

TEST(SpeedHistogram, TheWorkedExample) {
  // The counts add up to 100, so each is its own percentage; the count of 1 gets 1 * 41 / 50 = 0
  // characters, an empty bar.
  EXPECT_EQ(Histogram({0, 0, 0, 40, 0, 50, 1, 9}, kAsciiGraphChars),
            "   2400 Bauds :    40 ( 40%) |********************************:\r\n"
            "   9600 Bauds :    50 ( 50%) |#########################################:\r\n"
            "  19200 Bauds :     1 (  1%) |:\r\n"
            "  38400 Bauds :     9 (  9%) |*******:\r\n"
            "\r\n");
}

TEST(SpeedHistogram, EdgeCases) {
  // With no calls the maximum is 0, but every speed is skipped before the division by it.
  EXPECT_EQ(Histogram({}, kIbmGraphChars), "\r\n");
  EXPECT_EQ(Histogram({7, 0, 0, 0, 0, 0, 0, 0}, kIbmGraphChars),
            "    N/D Bauds :     7 (100%) \xB3" + std::string(41, '\xB0') + "\xDB\r\n\r\n");
  // The skipped speeds use up no fill, so the fourth printed line is back at the first one.
  EXPECT_EQ(Histogram({0, 3, 3, 3, 0, 0, 0, 3}, kAsciiGraphChars),
            "    300 Bauds :     3 ( 25%) |" + std::string(41, '*') + ":\r\n" +
                "   1200 Bauds :     3 ( 25%) |" + std::string(41, '#') + ":\r\n" +
                "   2400 Bauds :     3 ( 25%) |" + std::string(41, '@') + ":\r\n" +
                "  38400 Bauds :     3 ( 25%) |" + std::string(41, '*') + ":\r\n\r\n");
  EXPECT_EQ(Histogram({0, 0, 0, 0, 0, 100000, 0, 0}, kAsciiGraphChars),
            "   9600 Bauds : 100000 (100%) |" + std::string(41, '*') + ":\r\n\r\n");
}

}  // namespace
}  // namespace foncal
