/*
 * Checks what command line options do to the run's settings, what they report and when they stop
 * the run. Apply feeds its arguments to ApplyOption one after another and gathers the settings,
 * the last action, the captured error text and a caught Failure in one Applied, which the tests
 * compare. Each call of Apply starts from fresh settings, so cases cannot affect one another,
 * while the order of arguments inside a call matters. The last two tests also read the manual page
 * and the golden usage texts below FONCAL_SOURCE_DIR, so a change to the long options or the usage
 * text has to be carried into those files too.
 */
#include "frame/options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/failure.h"
#include "support/fixture.h"
#include "text/datetime.h"

namespace foncal {
namespace {

struct Applied {
  RunSettings settings;
  OptionAction action = OptionAction::Continue;  // of the option that stopped the walk, or Continue
  std::string errors;                            // what standard error was told
  std::string failure;                           // the line of the Failure, if one ended the run
  // Stays -1 unless a Failure was caught, so a test can tell a run that went through from one that
  // ended.
  int exit_code = -1;
};

// The options in turn, as the walk over the arguments applies them: until one asks for the usage text or
// the version, or fails.
Applied Apply(std::initializer_list<const char*> arguments) {
  Applied applied;
  // Declared after applied, because Capture points into it: locals go in reverse order, so the
  // Output is gone before the string it writes to.
  Output errors;
  errors.Capture = &applied.errors;
  try {
    for (const char* argument : arguments) {
      applied.action = ApplyOption(applied.settings, errors, argument);
      if (applied.action != OptionAction::Continue) {
        break;
      }
    }
  } catch (const Failure& failure) {
    // A throwing ApplyOption assigns no action, so action still reads Continue here; a failed run
    // shows in failure and exit_code, not in action.
    applied.failure = failure.Line;
    applied.exit_code = failure.ExitCode;
  }
  return applied;
}

TEST(ApplyOption, Messages) {
  // How much of the argument is echoed depends on the option. An unknown letter gives its first
  // two characters (-xyz gives -x), while /S and --sort give the whole argument. /F, /U and /C
  // give their value without the option letter, and /C starts at the number it could not take:
  // /C0.10,x,2 reports "x,2".
  const std::pair<const char*, const char*> cases[] = {
      {"/X", "Invalid Option: /X"},
      {"-xyz", "Invalid Option: -x"},
      {"/", "Invalid Option: /"},
      {"/logs\\calls.log", "Invalid Option: /l"},
      {"/SX", "Invalid Option: /SX"},
      {"--sort=price", "Invalid Option: --sort=price"},
      {"--sort=-", "Invalid Option: --sort=-"},
      {"/S", "Invalid Option: /S"},
      {"/sx-", "Invalid Option: /sx-"},
      {"/F1-2-93", "Invalid Date: 1-2-93"},
      {"/F", "Invalid Date: "},
      {"/u01-01-9", "Invalid Date: 01-01-9"},
      {"/C0.10", "Invalid Cost: 0.10"},
      {"/Cabc,3", "Invalid Cost: abc,3"},
      {"/C0.10,x,2", "Invalid Cost: x,2"},
      {"/C0.10,3,x", "Invalid Cost: x"},
      {"/C0.10,3,2,1", "Invalid Cost: 2,1"},
      {"/C", "Invalid Cost: "},
      {"/C1,", "Invalid Cost: "},
  };
  for (const auto& [argument, line] : cases) {
    const Applied applied = Apply({argument});
    EXPECT_EQ(applied.failure, line) << argument;
    EXPECT_EQ(applied.exit_code, 1) << argument;
  }
}

TEST(ApplyOption, OtherArgumentsAreCutTo79) {
  // "/C", 70 ones and ",x" make 74 characters, so a cut at 79 leaves five of the twenty twos. The
  // message starts at the bad second number, hence "x22222".
  const std::string long_cost = "/C" + std::string(70, '1') + ",x" + std::string(20, '2');
  EXPECT_EQ(Apply({long_cost.c_str()}).failure, "Invalid Cost: x" + std::string(5, '2'));
  // /P is exempt from that cut: the argument has 102 characters and all 100 of the name must
  // arrive.
  const std::string long_tariff = "/P" + std::string(100, 't');
  EXPECT_EQ(Apply({long_tariff.c_str()}).settings.TariffFileName, std::string(100, 't'));
}

TEST(ApplyOption, Settings) {
  Applied applied = Apply({"-v", "/n", "/Pmy tariffs.txt", "/F01-02-93", "/u01/02/1993", "/C0.10,3"});
  const Applied& s = applied;
  EXPECT_EQ(applied.exit_code, -1);
  EXPECT_FALSE(s.settings.Report.ShowSpeeds);
  EXPECT_EQ(s.settings.Report.GraphChars, kAsciiGraphChars);
  EXPECT_EQ(s.settings.TariffFileName, "my tariffs.txt");
  EXPECT_EQ(s.settings.Period.FirstDay, DateTextToPacked("01-02-93"));
  EXPECT_EQ(s.settings.Period.LastDay, DateTextToPacked("01-02-19"));  // '01/02/1993' reads '01/02/19'
  // Compared exactly, without a tolerance: reading "0.10" must give the same value as the literal
  // 0.1.
  EXPECT_EQ(s.settings.DefaultTariff.Cost, 0.1);
  EXPECT_EQ(s.settings.DefaultTariff.Period, 3);
  EXPECT_EQ(s.settings.DefaultTariff.UnitsPerCharge, 1);

  EXPECT_EQ(Apply({"/C0.10,3,2"}).settings.DefaultTariff.UnitsPerCharge, 2);
  // An empty third number counts as one left out and gives 1, unlike an empty second number, which
  // fails (see "/C1," in Messages).
  EXPECT_EQ(Apply({"/C0.10,3,"}).settings.DefaultTariff.UnitsPerCharge, 1);
  // Blanks around the numbers are accepted, and a count too large for a byte wraps instead of
  // failing: 300 - 256 = 44.
  EXPECT_EQ(Apply({"/C 1 , 2 , 300"}).settings.DefaultTariff.UnitsPerCharge, 44);
  EXPECT_EQ(Apply({"/Vxyz"}).settings.Report.ShowSpeeds, false);
  // A bare /P takes back an earlier one, leaving the empty name that stands for no tariff file.
  EXPECT_EQ(Apply({"/Pfile", "/P"}).settings.TariffFileName, "");
}

TEST(ApplyOption, SortOrders) {
  // Only the character right after the key counts: "-" turns the order round, and anything else is
  // ignored, as in /SNx and /Su-extra.
  const std::pair<const char*, BbsOrder> cases[] = {
      {"/SN", NameAscending},         {"/SNx", NameAscending}, {"/sn-", NameDescending},
      {"/ST-", TimeDescending},       {"-st", TimeAscending},  {"/SU", UnitsAscending},
      {"/Su-extra", UnitsDescending}, {"/SL", CallsAscending}, {"/SL-", CallsDescending},
  };
  for (const auto& [argument, order] : cases) {
    EXPECT_EQ(Apply({argument}).settings.Report.SortComparator, order) << argument;
  }
  EXPECT_EQ(Apply({"/SN", "/ST-"}).settings.Report.SortComparator, TimeDescending);
  // --sort: the keys of /S by their names, and the cost; the last of them and /S wins.
  for (const auto& [argument, order] : {std::pair<const char*, BbsOrder>{"--sort=cost-", CostDescending},
                                        {"--sort=COST", CostAscending},
                                        {"--sort=name", NameAscending},
                                        {"--sort=online-", TimeDescending},
                                        {"--sort=units", UnitsAscending},
                                        {"--sort=calls-", CallsDescending}}) {
    // /SN goes first so that, except for the name key itself, a --sort without effect would leave
    // NameAscending and fail the case.
    EXPECT_EQ(Apply({"/SN", argument}).settings.Report.SortComparator, order) << argument;
  }
  EXPECT_EQ(Apply({"--sort=cost", "/SL"}).settings.Report.SortComparator, CallsAscending);
}

// Dates as ISO writes them set what /F and /U set, bound by bound, the last of them winning.
TEST(ApplyOption, DatesAsPeopleWriteThem) {
  // Gives both bounds as one text, DD-MM-YY..DD-MM-YY. The bounds are copied out because the
  // Applied they come from is a temporary that ends with its statement.
  const auto period = [](std::initializer_list<const char*> arguments) {
    const PeriodBounds bounds = Apply(arguments).settings.Period;
    return PackedDateToText(bounds.FirstDay) + ".." + PackedDateToText(bounds.LastDay);
  };
  EXPECT_EQ(period({"--from=1994-03-01", "--until=1994-03-31"}), "01-03-94..31-03-94");
  EXPECT_EQ(period({"--period=1994"}), "01-01-94..31-12-94");
  EXPECT_EQ(period({"--period=1996-02"}), "01-02-96..29-02-96");  // a leap year's February
  EXPECT_EQ(period({"--period=1994-03-05"}), "05-03-94..05-03-94");
  // Each side of ".." may have its own precision: the left one gives its first day, the right one
  // its last, so 1994-01 starts on 01-01-94.
  EXPECT_EQ(period({"--period=1994-01..1994-06-30"}), "01-01-94..30-06-94");
  EXPECT_EQ(period({"--period=1994", "/F01-06-94"}), "01-06-94..31-12-94");
  EXPECT_EQ(period({"/U05-05-95", "--from=1995-01-01"}), "01-01-95..05-05-95");
  EXPECT_EQ(period({"--period=2079-12"}), "01-12-79..31-12-79");
  // Refused are single-digit months, days outside 1980 to 2079, days the month lacks, a period
  // that runs backwards, and a month where --until wants a day. The message repeats the whole
  // argument.
  for (const char* bad : {"--from=1994-3-1", "--from=1979-12-31", "--until=2080-01-01", "--from=1994-02-30",
                          "--period=1994-06..1994-01", "--period=19940", "--period=", "--until=1994-03"}) {
    EXPECT_EQ(Apply({bad}).failure, "Invalid Option: " + std::string(bad)) << bad;
  }
}

TEST(ApplyOption, ADateThatIsNoRealDayIsTold) {
  // /F and /U read eight characters, so 01-01-1994 becomes 01-01-19, a real day in 2019 that gets
  // its own message. Day 32 does not fit the five bits a packed date has for the day: it carries
  // into the month, leaving day 0 of month 2, shown as 00-02-94. An empty text means that nothing
  // may be said.
  const std::pair<const char*, const char*> cases[] = {
      {"/F01-01-1994", "foncal: /F01-01-1994 reads as 01-01-19, the year 2019\n"},
      {"/U01-13-94",
       "foncal: /U01-13-94 reads as 01-13-94, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/F32-01-94",
       "foncal: /F32-01-94 reads as 00-02-94, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/F 1-01-94",
       "foncal: /F 1-01-94 reads as 01-01-94, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/F00-01-94",
       "foncal: /F00-01-94 reads as 00-01-94, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/F31-02-94",
       "foncal: /F31-02-94 reads as 31-02-94, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/U29-02-95",
       "foncal: /U29-02-95 reads as 29-02-95, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/F29-02-96", ""},  // a leap year
      {"/F29-02-00", ""},  // 2000 was one too
      {"/F31-04-95",
       "foncal: /F31-04-95 reads as 31-04-95, which is not a real day (DD-MM-AA: a month of 01 to "
       "12, a day of 01 to the month's last)\n"},
      {"/f31-12-79", ""},
      {"/U01/01/80", ""},
  };
  for (const auto& [argument, said] : cases) {
    const Applied applied = Apply({argument});
    EXPECT_EQ(applied.exit_code, -1) << argument;  // the bound is set all the same
    EXPECT_EQ(applied.errors, said) << argument;
  }
  EXPECT_EQ(Apply({"/F01-01-1994"}).settings.Period.FirstDay, DateTextToPacked("01-01-19"));
}

// The man page in step with --help: every long option stands in its SYNOPSIS, in --help's order, and has
// its entry under OPTIONS.
TEST(ApplyOption, TheManualNamesEveryLongOption) {
  const std::string page = testing_support::ReadAll(FONCAL_SOURCE_DIR "/man/foncal.1");
  const std::size_t synopsis = page.find(".SH SYNOPSIS");
  const std::size_t description = page.find(".SH DESCRIPTION");
  const std::size_t options = page.find(".SH OPTIONS");
  // Searching from options + 1 steps over the OPTIONS heading itself, so this finds the section
  // that follows it and bounds the entries.
  const std::size_t after = page.find(".SH ", options + 1);
  ASSERT_TRUE(synopsis < description && options < after && after != std::string::npos);
  // The page writes each hyphen of an option name as \-, so names must be escaped the same way
  // before they are searched for.
  const auto roff = [](std::string_view name) {
    std::string escaped;
    for (const char c : name) {
      escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return escaped;
  };
  // The headings of the entries under OPTIONS: the line after each .TP.
  std::string headings;
  for (std::size_t at = page.find("\n.TP\n", options); at < after; at = page.find("\n.TP\n", at + 1)) {
    // Five is the length of "\n.TP\n", so begin is the first character of the heading line.
    const std::size_t begin = at + 5;
    headings += page.substr(begin, page.find('\n', begin) - begin) + "\n";
  }
  std::size_t last = synopsis;
  for (const LongOption& option : kLongOptions) {
    const std::string name = roff(option.Name);
    if (option.Kind != LongOptionKind::Help && option.Kind != LongOptionKind::Version) {
      // In --help's order; --help and --version stand on a line of their own, after the rest.
      const std::size_t at = page.find(name + (option.TakesValue ? "=" : ""), last);
      EXPECT_TRUE(at < description) << option.Name << " in the SYNOPSIS, after the one before it";
      // After a miss the old position is kept, so one misplaced option does not make the ones
      // behind it fail as well.
      last = at < description ? at : last;
    }
    // Searches the collected headings rather than the page, so a mention in another entry's text
    // does not pass for an entry.
    EXPECT_NE(headings.find(name), std::string::npos) << option.Name << " under OPTIONS";
  }
}

TEST(ApplyOption, TheUsageTextAndTheVersionStopTheWalk) {
  const std::pair<const char*, OptionAction> cases[] = {{"/?", OptionAction::ShowUsage},
                                                        {"-h", OptionAction::ShowUsage},
                                                        {"--help", OptionAction::ShowLongUsage},
                                                        {"--version", OptionAction::ShowVersion}};
  for (const auto& [option, action] : cases) {
    // /X would fail if it were reached, so an empty failure shows that the walk ended at the
    // option before it.
    const Applied applied = Apply({option, "/X"});
    EXPECT_EQ(applied.action, action) << option;
    EXPECT_EQ(applied.failure, "") << option;
  }
  for (const std::string_view line : kUsageText) {
    EXPECT_TRUE(line.empty() || line.back() != ' ');
  }
  std::string printed;
  Output out;
  out.Capture = &printed;
  PrintUsage(out, false);
  Flush(out);
  EXPECT_EQ(printed, testing_support::ReadAll(FONCAL_SOURCE_DIR "/tests/golden/USAGE.TXT"));
  // --help: the same text and the long options, to the last line end.
  printed.clear();
  PrintUsage(out, true);
  Flush(out);
  EXPECT_EQ(printed, testing_support::ReadAll(FONCAL_SOURCE_DIR "/tests/golden/HELP.TXT"));
  EXPECT_EQ(kUsageText[5].find('-'), 19u);  // column 20
  // Every description of the long options begins in the same column as those of the short ones, and so
  // do its continuation lines.
  std::vector<std::string_view> lines = {kEndOfOptionsUsage};
  for (const LongOption& option : kLongOptions) {
    EXPECT_EQ(option.Usage[0].substr(1, option.Name.size()), option.Name);  // after one blank
    lines.insert(lines.end(), option.Usage.begin(), option.Usage.end());
  }
  for (const std::string_view line : lines) {
    // Picks the lines whose text starts at the description column or beyond. They must either have
    // their "- " at index 19 or, as continuation lines, start at index 21, right after where that
    // dash and blank would stand.
    if (line.size() > 20 && line.substr(0, 3) != " --" && line.find_first_not_of(' ') >= 19) {
      EXPECT_TRUE(line.find("- ") == 19 || line.find_first_not_of(' ') == 21) << line;
    } else if (line.starts_with(" --") && line.find(" - ") != std::string_view::npos) {
      // " - " at index 18 puts the dash itself at index 19, the column checked for the short
      // options above.
      EXPECT_EQ(line.find(" - "), 18u) << line;
    }
  }
  EXPECT_EQ(kUsageText[14].find("Time"), kUsageText[13].find("Name"));
  // The reverse order: the bad option comes first, so its failure ends the walk before /H can ask
  // for the usage text.
  EXPECT_EQ(Apply({"/X", "/H"}).failure, "Invalid Option: /X");
}

}  // namespace
}  // namespace foncal
