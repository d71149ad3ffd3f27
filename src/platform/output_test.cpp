#include "platform/output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "support/fixture.h"

namespace foncal {
namespace {

std::string Shown(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    AppendCp437AsUtf8(text, static_cast<unsigned char>(c));
  }
  return text;
}

TEST(Cp437, ThePrintableBytesAreThoseOfTheHostsConverter) {
  std::string bytes;
  for (int c = 0x20; c <= 0xFF; ++c) {
    if (c != 0x7F) {  // the converter passes DEL through as a control; the PC showed a house
      bytes += static_cast<char>(c);
    }
  }
  std::string expected;
  if (!testing_support::ConvertCp437ToUtf8(bytes, expected)) {
    GTEST_SKIP() << "no CP437 converter on this host";
  }
  EXPECT_EQ(Shown(bytes), expected);
}

// The glyphs of the bytes below 0x20 and of 0x7F, as an IBM PC's screen drew them, every one of them.
TEST(Cp437, ControlBytesShowAsTheirGlyphs) {
  const char* glyphs[32] = {" ",      "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",
                            "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",
                            "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
                            "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC"};
  for (int byte = 0; byte < 32; ++byte) {
    EXPECT_EQ(Shown(std::string(1, static_cast<char>(byte))), glyphs[byte]) << byte;
  }
  const std::pair<char, const char*> cases[] = {
      {'\x7F', "\u2302"}, {'\xC4', "\u2500"}, {'\xB0', "\u2591"}, {'\xFF', "\u00A0"}};
  for (const auto& [byte, shown] : cases) {
    EXPECT_EQ(Shown(std::string(1, byte)), shown) << static_cast<int>(static_cast<unsigned char>(byte));
  }
}

TEST(Output, MapsTheTextButNotTheLineEnds) {
  std::string bytes;
  Output out;
  out.Capture = &bytes;
  out.Utf8 = true;
  WriteLine(out, "\xC4\x1B\n");
  WriteDiagnostic(out, "\xB1");
  Flush(out);
  EXPECT_EQ(bytes, "\u2500\u2190\u25D9\r\nfoncal: \u2592\n");
  bytes.clear();
  out.Utf8 = false;
  WriteLine(out, "\xC4\x1B\n");
  Flush(out);
  EXPECT_EQ(bytes, "\xC4\x1B\n\r\n");
}

// ASCII alone: the drawing characters as /N draws them, every other byte that is not printable ASCII as
// "?"; the line end stays CR LF.
TEST(Output, ATerminalOfAnotherCharacterSetGetsAsciiAlone) {
  std::string bytes;
  Output out;
  out.Capture = &bytes;
  out.AsciiOnly = true;
  WriteLine(out, std::string("\x01\x1B[2J\x1F\x7F\x80\x9B\xFF ~", 12) + std::string(1, '\0') +
                     "\xB0\xB2\xB1\xC4\xB3\xDB\x82");
  Flush(out);
  EXPECT_EQ(bytes, "??[2J????? ~?*#@-|:?\r\n");
}

// Standard error in a file or a pipe: each control byte as \xNN, every other byte as it is.
TEST(Output, DiagnosticsInAFileEscapeControlBytes) {
  std::string bytes;
  Output errors;
  errors.Capture = &bytes;
  errors.EscapeControls = true;
  WriteDiagnostic(errors, std::string("EVIL\x1B[2J \"3\n\" \x7F\x00\x82", 17));
  // A byte from 0x80 up: ? where the locale takes no UTF-8, its character in UTF-8 where it does.
  EXPECT_EQ(bytes, "foncal: EVIL\\x1B[2J \"3\\x0A\" \\x7F\\x00?\n");
  bytes.clear();
  errors.HighAsUtf8 = true;
  WriteDiagnostic(errors, "Caf\x82");
  EXPECT_EQ(bytes, "foncal: Caf\xC3\xA9\n");
}

TEST(Output, ADiagnosticComesAfterWhatWasWrittenBeforeIt) {
  std::string both;
  Output out;
  out.Capture = &both;
  Output errors;
  errors.Capture = &both;
  errors.FlushFirst = &out;
  WriteLine(out, "banner");
  WriteDiagnostic(errors, "detail");
  WriteLine(out, "report");
  Flush(out);
  EXPECT_EQ(both, "banner\r\nfoncal: detail\nreport\r\n");
}

}  // namespace
}  // namespace foncal
