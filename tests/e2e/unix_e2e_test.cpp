// At home on a Unix terminal: a readable report, the Unix conventions, and diagnostics that say why.
#if defined(_WIN32)
#include <gtest/gtest.h>

TEST(Terminal, NeedsPosix) {
  GTEST_SKIP() << "needs what only POSIX has: pseudo-terminals, locales and POSIX paths";
}
#else
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

const std::string kExamples = FONCAL_SOURCE_DIR "/examples";
// The bytes as the host's own converter turns CP437 into UTF-8.
std::string Cp437ToUtf8(const std::string& bytes) {
  std::string converted;
  EXPECT_TRUE(ConvertCp437ToUtf8(bytes, converted));
  return converted;
}

TEST(Terminal, AUtf8TerminalShowsTheReportInUtf8) {
  const std::string report = ReadAll(kExamples + "/REPORT.TXT");
  const Result shown = RunOnTerminal(kExamples, {"/C0.12,3"}, {"LANG=C.UTF-8"});
  EXPECT_EQ(shown.ExitCode, 0);
  EXPECT_EQ(shown.Out, Cp437ToUtf8(report));  // every line still ends in CR LF
  EXPECT_NE(shown.Out.find("\u2500\u2500\u2500"), std::string::npos);
  EXPECT_NE(shown.Out.find("\u2591\u2591"), std::string::npos);
  EXPECT_NE(shown.Out.find("\u2592\u2592"), std::string::npos);
  EXPECT_NE(shown.Out.find("\u2593\u2593"), std::string::npos);
  EXPECT_EQ(shown.Err, "");

  // LC_ALL over LANG, and a terminal of another character set: ASCII alone, the report as /N draws it.
  const std::string ascii = RunIn(kExamples, {"/C0.12,3", "/N"}).Out;
  EXPECT_EQ(RunOnTerminal(kExamples, {"/C0.12,3"}, {"LANG=C.UTF-8", "LC_ALL=C"}).Out, ascii);
  EXPECT_EQ(RunOnTerminal(kExamples, {"/C0.12,3"}, {"LC_CTYPE=C", "LANG=C.UTF-8"}).Out, ascii);
  EXPECT_EQ(RunOnTerminal(kExamples, {"/C0.12,3"}, {}).Out, ascii);
  // Through a pipe or into a file, the exact bytes too.
  EXPECT_EQ(RunIn(kExamples, {"/C0.12,3"}).Out, report);
}

TEST(Terminal, NoByteOfALogActsAsATerminalControl) {
  TempDir dir;
  dir.Write("QMODEM.LOG", LogCall("EVIL\x1B[2JBBS\x07", "2400-N81", "00:01:00"));
  const Result shown = RunOnTerminal(dir.Path, {"/P"}, {"LANG=C.UTF-8"});
  EXPECT_EQ(shown.ExitCode, 0);
  EXPECT_EQ(shown.Out.find('\x1B'), std::string::npos);
  EXPECT_EQ(shown.Out.find('\x07'), std::string::npos);
  EXPECT_NE(shown.Out.find("EVIL\u2190[2JBBS\u2022"), std::string::npos);
  // A terminal of another character set gets "?" for a control byte, the drawing characters as /N draws
  // them, and no byte above 0x7F.
  for (const std::vector<std::string>& locale : {std::vector<std::string>{"LANG=C"}, {}}) {
    const Result plain = RunOnTerminal(dir.Path, {"/P"}, locale);
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_NE(plain.Out.find("EVIL?[2JBBS?"), std::string::npos);
    EXPECT_NE(plain.Out.find("\r\n---"), std::string::npos);
    EXPECT_EQ(plain.Out.find('\x1B'), std::string::npos);
    EXPECT_EQ(std::count_if(plain.Out.begin(), plain.Out.end(), [](char c) { return c & 0x80; }), 0);
  }
  // A locale that is named but not installed tells its character set by its name: LC_ALL over LC_CTYPE
  // over LANG, an empty one left out, UTF-8 written either way.
  const std::pair<std::vector<std::string>, bool> named[] = {
      {{"LANG=xx_YY.UTF-8"}, true},
      {{"LANG=xx_YY.utf8"}, true},
      {{"LC_ALL=", "LANG=xx_YY.UTF-8"}, true},
      {{"LC_CTYPE=xx_YY.ISO-8859-1", "LANG=xx_YY.UTF-8"}, false},
      {{"LC_ALL=xx_YY.ISO-8859-1", "LC_CTYPE=xx_YY.UTF-8"}, false},
  };
  for (const auto& [locale, utf8] : named) {
    const Result on = RunOnTerminal(dir.Path, {"/P"}, locale);
    EXPECT_EQ(on.Out.find("EVIL\u2190[2JBBS\u2022") != std::string::npos, utf8) << locale.back();
    EXPECT_EQ(on.Out.find("EVIL?[2JBBS?") != std::string::npos, !utf8) << locale.back();
  }
  // Into a file, the bytes stay as the log has them.
  EXPECT_NE(RunIn(dir.Path, {"/P"}).Out.find("EVIL\x1B[2JBBS\x07"), std::string::npos);
  // On a terminal a failure is told once, on standard output.
  const Result missing = RunOnTerminal(dir.Path, {"missing.log"}, {"LANG=C.UTF-8"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_NE(missing.Out.find("does not exist.\r\n"), std::string::npos);
  EXPECT_EQ(missing.Err, "");
}

TEST(UnixConventions, HelpAndVersion) {
  TempDir dir;
  const Result help = RunIn(dir.Path, {"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  const std::string usage = RunIn(dir.Path, {"/H"}).Out;
  EXPECT_EQ(help.Out.substr(0, usage.size()), usage);
  EXPECT_NE(help.Out.find("\r\n --csv             - The cost table as CSV"), std::string::npos);
  const Result version = RunIn(dir.Path, {"--version", "/X"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, Banner());
  EXPECT_EQ(version.Err, "");
  // An unknown long option: standard output as for any unknown letter, standard error with the nearest
  // long option when one is near.
  const std::pair<std::string, std::string> unknown[] = {
      {"--verbose", "try --help"},
      {"--frobnicate=1", "try --help"},
      {"--help=x", "did you mean --help?"},
      {"--HELP", "did you mean --help?"},
      {"--hlep", "did you mean --help?"},
      {"--vers", "did you mean --version?"},
      {"--host-session", "did you mean --host-sessions?"},
      {"--utf-8", "did you mean --utf8?"},
      {"--date-fromat=mm-dd-yy", "did you mean --date-format?"},
  };
  for (const auto& [other, advice] : unknown) {
    const Result invalid = RunIn(dir.Path, {other});
    EXPECT_EQ(invalid.ExitCode, 1) << other;
    EXPECT_EQ(invalid.Out, Banner() + "Invalid Option: --\r\n") << other;
    EXPECT_EQ(invalid.Err,
              "foncal: unknown option \"" + other + "\"; " + advice + "\nfoncal: Invalid Option: --\n");
  }
}

// The GNU forms: a long option's value as the next argument, and "--" before file names that begin like
// an option.
TEST(UnixConventions, GnuFormsOfTheArguments) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  dir.Write("-N", kOneCall);
  dir.Write("--csv", kOneCall);
  const Result joined = RunIn(dir.Path, {"--date-format=dd-mm-yy", "--time-format=hh:mm:ss", "/P"});
  ASSERT_TRUE(HasReport(joined));
  const Result apart = RunIn(dir.Path, {"--date-format", "dd-mm-yy", "--time-format", "hh:mm:ss", "/P"});
  EXPECT_EQ(apart.Out, joined.Out);
  EXPECT_EQ(apart.Err, "");
  // The value is the next argument whatever it looks like: here no picture.
  const Result value = RunIn(dir.Path, {"--date-format", "--csv"});
  EXPECT_EQ(value.Out, Banner() + "Invalid Option: --date-format=--csv\r\n");
  const Result missing = RunIn(dir.Path, {"/P", "--date-format"});
  EXPECT_EQ(missing.Out, Banner() + "Invalid Option: --date-format=\r\n");
  // After "--", "-N" and "--csv" are logs: the report of the file, not the option.
  const Result dash = RunIn(dir.Path, {"/P", "--", "-N"});
  EXPECT_EQ(dash.Out, joined.Out);
  const Result csv = RunIn(dir.Path, {"/P", "--", "--csv"});
  EXPECT_EQ(csv.Out, joined.Out);
  const Result slash = RunIn(dir.Path, {"/P", "--", "/nothere.log"});
  EXPECT_EQ(slash.Out, Banner() + "The File \"/nothere.log\" does not exist.\r\n");
}

TEST(UnixConventions, UnicodeIntoAFileOrAPipeOnRequest) {
  const std::string report = ReadAll(kExamples + "/REPORT.TXT");
  const Result utf8 = RunIn(kExamples, {"--utf8", "/C0.12,3"});
  EXPECT_EQ(utf8.ExitCode, 0);
  EXPECT_EQ(utf8.Out, Cp437ToUtf8(report));
  EXPECT_NE(utf8.Out.find("\u2500\u2500\u2500"), std::string::npos);
  // On a UTF-8 terminal nothing changes; on another terminal it is what was asked for.
  EXPECT_EQ(RunOnTerminal(kExamples, {"/C0.12,3", "--utf8"}, {"LANG=C.UTF-8"}).Out, utf8.Out);
  EXPECT_EQ(RunOnTerminal(kExamples, {"/C0.12,3", "--utf8"}, {"LANG=C"}).Out, utf8.Out);
  // A data output is UTF-8 already: a UTF-8 terminal shows it as it is.
  EXPECT_EQ(RunOnTerminal(kExamples, {"/C0.12,3", "--csv"}, {"LANG=C.UTF-8"}).Out,
            ReadAll(kExamples + "/REPORT.CSV"));
}

TEST(Diagnostics, AnOptionThatLooksLikeAPathSaysWhatItWasTakenFor) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {"/Users/bob/qmodem.log", "the option /U: no directory /Users exists"},
      {"/vault/q.log", "the option /V: no directory /vault exists"},
      {"/nosuchdir/q.log", "the option /N: no directory /nosuchdir exists"},
      {"/pub/qmodem.log", "the option /P: no directory /pub exists"},
      {"/xyz/q.log", "an option: no directory /xyz exists"},
  };
  for (const auto& [argument, taken_for] : cases) {
    const Result result = RunIn(dir.Path, {argument});
    const std::string said = "foncal: \"" + argument + "\" was read as " + taken_for + "\n";
    EXPECT_EQ(result.Err.substr(0, said.size()), said);
  }
  // Standard output is what the option gives.
  EXPECT_EQ(RunIn(dir.Path, {"/vault/q.log"}).Out, RunIn(dir.Path, {"/V"}).Out);
  EXPECT_EQ(RunIn(dir.Path, {"/pub/qmodem.log"}).Out,
            Banner() + "The File \"ub/qmodem.log\" does not exist.\r\n");
  // A "/" that belongs to the value: a tariff file's absolute path, a date written DD/MM/YY.
  EXPECT_EQ(RunIn(dir.Path, {"/P/etc/foncal/tariffs"}).Err.find("was read as"), std::string::npos);
  EXPECT_EQ(RunIn(dir.Path, {"/F14/03/95"}).Err, "");
  EXPECT_EQ(RunIn(dir.Path, {"/V"}).Err, "");
}

TEST(Diagnostics, StandardInputIsCalledSo) {
  TempDir dir;
  dir.Write("unix.log", WithoutCarriageReturns(kOneCall));
  const Result piped = RunIn(dir.Path, {"-", "/P"}, FONCAL_PROGRAM, "", dir.File("unix.log"));
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(piped.Err.find("foncal: note: standard input ends its lines in line feeds alone"), 0u);
  // A directory as standard input opens, and cannot be read; standard output keeps the argument's name.
  const Result unreadable = RunIn(dir.Path, {"-", "/P"}, FONCAL_PROGRAM, "", dir.Path);
  EXPECT_EQ(unreadable.ExitCode, 1);
  EXPECT_EQ(unreadable.Out, Banner() + "The File \"-\" cannot be read.\r\n");
  EXPECT_EQ(unreadable.Err, "foncal: The File \"standard input\" cannot be read.\n");
  // Standard input that starts partway into a file: the Ctrl-Z's place and the bytes after it count from
  // where the reading began.
  const std::string head(172, 'h');
  dir.Write("joined.log", head + kOneCall + "\x1A" + kOneCall);
  const Result sought = RunIn(dir.Path,
                              {"-c", std::string("{ dd bs=172 count=1 of=/dev/null 2>/dev/null; exec ") +
                                         FONCAL_PROGRAM + " - /P; } < joined.log"},
                              "/bin/sh");
  EXPECT_TRUE(HasReport(sought)) << sought.Err;
  const std::string at = std::to_string(kOneCall.size() + 1);
  EXPECT_NE(sought.Err.find("Ctrl-Z at byte " + at + ", and the " + std::to_string(kOneCall.size()) +
                            " bytes after it"),
            std::string::npos)
      << sought.Err;
  // No standard input at all: it does not open.
  const Result closed = RunIn(dir.Path, {"-", "/P"}, FONCAL_PROGRAM, "", kClosedInput);
  EXPECT_EQ(closed.ExitCode, 1);
  EXPECT_EQ(closed.Out, Banner() + "The File \"-\" does not exist.\r\n");
  EXPECT_EQ(closed.Err, "foncal: The File \"standard input\" does not exist.\n");
}

// A path is opened as the system resolves it, ".." after a link included; the cleaned path, which messages
// show, is tried where that fails, so that "nosuchdir/../QMODEM.LOG" still reads QMODEM.LOG, as under DOS.
TEST(UnixConventions, PathsAsTheSystemResolvesThem) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("real/sub"));
  std::filesystem::create_directory_symlink("real/sub", dir.File("lnk"));
  dir.Write("x.log", LogCall("BESIDE THE LINK", "2400-N81", "00:01:00"));
  dir.Write("real/x.log", LogCall("THROUGH THE LINK", "2400-N81", "00:01:00"));
  dir.Write("QMODEM.LOG", kOneCall);
  const Result link = RunIn(dir.Path, {"lnk/../x.log", "/P"});
  EXPECT_NE(link.Out.find("THROUGH THE LINK"), std::string::npos) << link.Out;
  const Result lexical = RunIn(dir.Path, {"nosuchdir/../QMODEM.LOG", "/P"});
  EXPECT_EQ(lexical.Out, RunIn(dir.Path, {"QMODEM.LOG", "/P"}).Out);
  const Result missing = RunIn(dir.Path, {"lnk/../nothere.log", "/P"});
  EXPECT_EQ(missing.Out,
            Banner() + "The File \"" + Canonical(dir.Path) + "/nothere.log\" does not exist.\r\n");
  // An argument that begins with "/" is a file when the system finds it so.
  const std::string absolute = Canonical(dir.Path) + "/lnk/../x.log";
  EXPECT_NE(RunIn(dir.Path, {absolute, "/P"}).Out.find("THROUGH THE LINK"), std::string::npos);
}

TEST(UnixConventions, AnAbsolutePathIsTheLogEvenWhenItIsNotThere) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  const std::string missing = Canonical(dir.Path) + "/sub/../nosuch.log";
  const Result result = RunIn(dir.Path, {missing});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, Banner() + "The File \"" + Canonical(dir.Path) + "/nosuch.log\" does not exist.\r\n");
  // No directory /P: the option /P with its file name.
  const Result tariffs = RunIn(dir.Path, {"/P/etc/foncal/tariffs"});
  EXPECT_EQ(tariffs.Out, Banner() + "The File \"/etc/foncal/tariffs\" does not exist.\r\n");
  // A lone "/" is still no file.
  EXPECT_EQ(RunIn(dir.Path, {"/"}).Out, Banner() + "Invalid Option: /\r\n");
}

TEST(UnixConventions, ADashReadsTheLogFromStandardInput) {
  TempDir dir;
  dir.Write("piped", kOneCall);
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\n");
  const Result piped = RunIn(dir.Path, {"-"}, FONCAL_PROGRAM, "", dir.File("piped"));
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(piped.Out, RunIn(dir.Path, {"piped"}).Out);
  EXPECT_NE(piped.Out.find("SAMPLE BBS                      3.15   00:26:26     1     9"), std::string::npos);
  EXPECT_EQ(piped.Err, "");
  // A later file argument wins over it, as over any file argument.
  EXPECT_EQ(RunIn(dir.Path, {"-", "missing.log"}, FONCAL_PROGRAM, "", dir.File("piped")).ExitCode, 1);
}

TEST(Diagnostics, AFailureIsToldOnStandardErrorWhenTheOutputIsAFile) {
  TempDir dir;
  const Result missing = RunIn(dir.Path, {});
  EXPECT_EQ(missing.Out, Banner() + "The File \"QMODEM.LOG\" does not exist.\r\n");
  EXPECT_EQ(missing.Err, "foncal: The File \"QMODEM.LOG\" does not exist.\n");
  const Result option = RunIn(dir.Path, {"/X"});
  EXPECT_EQ(option.Err, "foncal: Invalid Option: /X\n");
  EXPECT_EQ(RunIn(dir.Path, {"/H"}).Err, "");  // the usage text is no failure
}

TEST(Diagnostics, AFileThatIsThereButDoesNotOpenSaysWhy) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("logs"));
  const Result result = RunIn(dir.Path, {"logs"});
  const std::string name = Canonical(dir.Path) + "/logs";
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Err,
            "foncal: The File \"" + name + "\" does not exist.\nfoncal: " + name + ": Is a directory\n");
  const Result on_terminal = RunOnTerminal(dir.Path, {"logs"}, {});
  EXPECT_EQ(on_terminal.Err, "foncal: " + name + ": Is a directory\n");
}

// A log or tariff file moved to a Unix host (dos2unix, an editor, a mail program) ends its lines in LF alone:
// read with LF line ends, it gives the report its CR LF copy gives, by name, read ahead, in the pool and
// through a pipe, with a note that says how it was read.
TEST(Diagnostics, LineFeedsWithoutCarriageReturns) {
  TempDir dir;
  dir.Write("unix.log", WithoutCarriageReturns(kOneCall));
  dir.Write("dos.log", kOneCall);
  dir.Write("unix-tariffs", "SAMPLE BBS,0.35,3\n");
  dir.Write("dos-tariffs", "SAMPLE BBS,0.35,3\r\n");
  const std::string note =
      " ends its lines in line feeds alone, not CR LF as DOS writes them: it was read with LF line ends\n";
  const Result dos = RunIn(dir.Path, {"dos.log", "/P"});
  const Result log = RunIn(dir.Path, {"unix.log", "/P"});
  EXPECT_EQ(log.ExitCode, 0);
  EXPECT_EQ(log.Out, dos.Out);
  EXPECT_EQ(log.Err, "foncal: note: " + Canonical(dir.Path) + "/unix.log" + note);
  // A log large enough to be read ahead on a thread of its own, and worked in pieces, is read alike.
  std::string large;
  while (large.size() < 3000000) {
    large += kOneCall;
  }
  dir.Write("large-dos.log", large);
  dir.Write("large-unix.log", WithoutCarriageReturns(large));
  const Result large_dos = RunIn(dir.Path, {"large-dos.log", "/P"});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"large-unix.log", "/P"},
        std::vector<std::string>{"large-unix.log", "/P", "--threads=1"},
        std::vector<std::string>{"large-unix.log", "/P", "--threads=4"}}) {
    const Result large_unix = RunIn(dir.Path, args);
    EXPECT_EQ(large_unix.Out, large_dos.Out) << args.back();
    EXPECT_EQ(large_unix.Err, "foncal: note: " + Canonical(dir.Path) + "/large-unix.log" + note)
        << args.back();
  }
  const Result piped =
      RunIn(dir.Path, {"-c", std::string("cat large-unix.log | ") + FONCAL_PROGRAM + " - /P"}, "/bin/sh");
  EXPECT_EQ(piped.Out, large_dos.Out);
  EXPECT_EQ(piped.Err, "foncal: note: standard input" + note);
  const Result tariffs = RunIn(dir.Path, {"dos.log", "/Punix-tariffs"});
  EXPECT_EQ(tariffs.ExitCode, 0);
  EXPECT_EQ(tariffs.Out, RunIn(dir.Path, {"dos.log", "/Pdos-tariffs"}).Out);
  EXPECT_EQ(tariffs.Err, "foncal: note: unix-tariffs" + note);
  // A file whose first 64 KiB hold neither a CR nor a LF is not read so: one long line, and the warning.
  dir.Write("long-unix.log", std::string(70000, 'x') + WithoutCarriageReturns(kOneCall));
  EXPECT_EQ(RunIn(dir.Path, {"long-unix.log", "/P"}).Err,
            "foncal: warning: " + Canonical(dir.Path) +
                "/long-unix.log has line feeds but no carriage return: its lines must end in CR LF, as DOS "
                "writes them (unix2dos converts it)\n");
}

// --output=FILE and -o FILE: the report or the data in the file, whole or not at all; the data chosen by the
// name's extension unless a data option is given; a failed run leaves the old file whole and no other file.
TEST(UnixConventions, OutputToAFile) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  const Result report = RunIn(dir.Path, {"/P"});
  const Result written = RunIn(dir.Path, {"/P", "--output=report.txt"});
  EXPECT_EQ(written.ExitCode, 0);
  EXPECT_EQ(written.Out, "");
  EXPECT_EQ(ReadAll(dir.File("report.txt")), report.Out);
  EXPECT_EQ(RunIn(dir.Path, {"/P", "-o", "page.html"}).ExitCode, 0);
  EXPECT_TRUE(ReadAll(dir.File("page.html")).starts_with("<!DOCTYPE html>"));
  RunIn(dir.Path, {"/P", "-o", "data.CSV"});
  EXPECT_EQ(ReadAll(dir.File("data.CSV")), RunIn(dir.Path, {"/P", "--csv"}).Out);
  RunIn(dir.Path, {"/P", "--calls", "-o", "calls.json"});  // a data option wins over the name
  EXPECT_EQ(ReadAll(dir.File("calls.json")), RunIn(dir.Path, {"/P", "--calls"}).Out);
  dir.Write("kept.txt", "the old report\n");
  const Result failed = RunIn(dir.Path, {"/P", "/X", "-o", "kept.txt"});
  EXPECT_EQ(failed.ExitCode, 1);
  EXPECT_EQ(failed.Err, "foncal: Invalid Option: /X\n");
  EXPECT_EQ(ReadAll(dir.File("kept.txt")), "the old report\n");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) {
    files += entry.path().filename().string().find(".foncal-") == std::string::npos ? 1 : 100;
  }
  EXPECT_EQ(files, 6u);  // the log and the five written: no temporary file left
  const Result nowhere = RunIn(dir.Path, {"/P", "-o", dir.File("no/such/folder/report.txt")});
  EXPECT_EQ(nowhere.ExitCode, 1);
  EXPECT_TRUE(nowhere.Err.starts_with("foncal: cannot write ")) << nowhere.Err;
}

TEST(UnixConventions, TheHostsOddCornersStillGiveTheReport) {
  TempDir dir;
  dir.Write("calls.log", kOneCall);
  // The log opened as descriptor 0, for standard input is closed.
  const Result no_input = RunIn(dir.Path, {"calls.log", "/P"}, FONCAL_PROGRAM, "", kClosedInput);
  EXPECT_TRUE(HasReport(no_input)) << no_input.Out << no_input.Err;
  EXPECT_EQ(no_input.Out, RunIn(dir.Path, {"calls.log", "/P"}).Out);

  // A current directory longer than 255 bytes: the message shows the whole path of the missing log.
  std::string deep = Canonical(dir.Path);
  while (deep.size() <= 300) {
    deep += "/" + std::string(40, 'd');
    std::filesystem::create_directory(deep);
  }
  const Result missing = RunIn(deep, {"missing.log", "/P"});
  EXPECT_EQ(missing.Out, Banner() + "The File \"" + deep + "/missing.log\" does not exist.\r\n");

  // An existing file directly under "/" is the log, not an option.
  std::string under_root;
  for (const auto& entry : std::filesystem::directory_iterator("/")) {
    if (entry.is_regular_file() && entry.path().filename().string().find('.') != 0 &&
        ::access(entry.path().c_str(), R_OK) == 0) {
      under_root = entry.path().string();
      break;
    }
  }
  if (under_root.empty()) {
    GTEST_SKIP() << "no readable file directly under / on this host";
  }
  const Result root_file = RunIn(dir.Path, {under_root, "/P"});
  EXPECT_EQ(root_file.ExitCode, 0) << under_root;
  EXPECT_NE(root_file.Out.find("Total :"), std::string::npos) << under_root;
}

TEST(Diagnostics, NoTariffFileAndNoDefaultTariff) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  const Result none = RunIn(dir.Path, {});
  EXPECT_EQ(none.ExitCode, 0);
  EXPECT_EQ(
      none.Err,
      "foncal: note: no tariff file: FCTAXES is not in the current directory and no /C was given, so every "
      "cost is 0; /P says that no tariff file is wanted\n");
  EXPECT_EQ(RunIn(dir.Path, {"/P"}).Err, "");
  EXPECT_EQ(RunIn(dir.Path, {"/C0.1,3"}).Err, "");
  dir.Write("fctaxes", "SAMPLE BBS,0.35,3\r\n");
  EXPECT_EQ(RunIn(dir.Path, {}).Err, "");  // a normal run writes nothing on standard error
}

TEST(Diagnostics, AMalformedTariffFileSaysWhereAlsoOnATerminal) {
  TempDir dir;
  dir.Write("QMODEM.LOG", kOneCall);
  dir.Write("FCTAXES", "; tariffs\r\nSAMPLE BBS,0.35,3\r\nNIGHT OWL,O.12,3\r\n");
  const Result file = RunIn(dir.Path, {});
  EXPECT_EQ(file.ExitCode, 1);
  EXPECT_EQ(file.Out, Banner() + "The file format is invalid.\r\n");
  EXPECT_EQ(
      file.Err,
      "foncal: The file format is invalid.\nfoncal: FCTAXES, line 3: the cost \"O.12\" is not a number\n");
  dir.Write("FCTAXES", "SAMPLE BBS,0.35,3\r\n\r\n");
  EXPECT_EQ(
      RunOnTerminal(dir.Path, {}, {}).Err,
      "foncal: FCTAXES, line 2: the name \"\" has no cost and period after it (an empty line is an entry "
      "too)\n");
}

}  // namespace
}  // namespace foncal::testing_support
#endif
