/*
 * Turns the command line into settings for the run. ReadCommandLine first joins each option to its
 * value and marks the file names after "--". ChosenDataOutput and ChosenOutputFile then scan that
 * list without changing any settings, and ApplyOption carries out one argument at a time on a
 * RunSettings. ApplyOption tries /P, then the long options through FindLongOption, then the
 * one-letter options. Later arguments overwrite what earlier ones set, so their order matters. Bad
 * input throws a Failure, while input that is accepted but may surprise the user is only noted on
 * the error output.
 */
#include "frame/options.h"

#include <optional>

#include <algorithm>
#include <string>
#include <vector>

#include "charging/tariff_file.h"
#include "platform/failure.h"
#include "text/datetime.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace foncal {
namespace {

// DOS cut every argument to 79 characters; only file names are taken whole on this host.
constexpr std::size_t kArgumentCapacity = 79;

// The text is printed as passed, so the caller decides how much of the argument is shown:
// ApplyOption gives the first two characters, ReadSortOption the whole argument.
Failure InvalidOption(std::string_view text) {
  return Failure("Invalid Option: " + std::string(text), 1);
}
Failure InvalidCost(std::string_view text) {
  return Failure("Invalid Cost: " + std::string(text), 1);
}

}  // namespace

bool IsRealDayText(std::string_view date_text) {
  if (date_text.size() != 8) {
    return false;
  }
  // Only the digit places are tested here; the separators at 2 and 5 are left to
  // DateTextIsRealDay. The length test above keeps every index in range.
  for (const std::size_t place : {0, 1, 3, 4, 6, 7}) {
    if (!IsDigit(date_text[place])) {
      return false;
    }
  }
  return DateTextIsRealDay(date_text);
}

namespace {

// /FDD-MM-AA and /UDD-MM-AA: the first 8 characters of the value are the date, whatever follows them. A
// value that is longer (a four-digit year) or that names no real day still sets the bound, as it always
// has; the person at the keyboard is told what date it became.
PackedDate ReadDateOption(std::string_view argument, Output& errors) {
  // Skips the "/F" or "/U". ApplyOption got the letter from the second character, so the argument
  // has at least two and substr cannot throw.
  const std::string_view value = argument.substr(2);
  const std::string_view date_text = value.substr(0, 8);
  // A short date ends the run, where a wrong one only earns a note: /F1-1-95 leaves "1-1-95", six
  // characters, and fails.
  if (date_text.size() < 8) {
    throw Failure("Invalid Date: " + std::string(date_text), 1);
  }
  const PackedDate date = DateTextToPacked(date_text);
  const bool real_day = IsRealDayText(date_text);
  // real_day affects only the note, never the date returned. For /F14-03-1995 the date is read
  // from "14-03-19", so the note adds the year, the part most likely to differ from what was
  // meant.
  if (value.size() > 8 || !real_day) {
    std::string said = std::string(argument) + " reads as " + PackedDateToText(date);
    if (value.size() > 8) {
      said += ", the year " + std::to_string(UnpackDate(date).Year);
    }
    if (!real_day) {
      said += ", which is not a real day (DD-MM-AA: a month of 01 to 12, a day of 01 to the month's last)";
    }
    WriteDiagnostic(errors, said);
  }
  return date;
}

// A day of the calendar as ISO writes it, or part of one: YYYY, YYYY-MM or YYYY-MM-DD, a year the report can
// write (1980 to 2079); its first and last day.
struct IsoDays {
  PackedDate First = 0;
  PackedDate Last = 0;
};
// Reads year, month and day from left to right and returns as soon as the text ends, so a shorter
// text gives a wider span: "1994" is 1 January to 31 December 1994, "1994-03" is 1 to 31 March,
// and "1994-03-05" is that day twice. Anything else is nullopt, including a trailing dash, because
// the empty field after it is not a number.
std::optional<IsoDays> ReadIsoDays(std::string_view text) {
  // Digits only, so a sign or a blank is refused, and at most four of them, so the value fits an
  // unsigned. These checks come before ParseInteger because its result is used without a test.
  const auto number = [](std::string_view digits) -> std::optional<unsigned> {
    if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
      return std::nullopt;
    }
    return static_cast<unsigned>(*ParseInteger(digits));
  };
  const std::size_t first_dash = text.find('-');
  const auto year = number(text.substr(0, first_dash));
  // The length is tested as well as the range, so "01994" and "94" are both refused. The test of
  // !year must come first, since the later ones read its value.
  if (!year || text.substr(0, first_dash).size() != 4 || *year < 1980 || *year > 2079) {
    return std::nullopt;
  }
  if (first_dash == std::string_view::npos) {
    return IsoDays{PackDate(1, 1, *year), PackDate(31, 12, *year)};
  }
  const std::string_view rest = text.substr(first_dash + 1);
  const std::size_t second_dash = rest.find('-');
  const std::string_view month_text = rest.substr(0, second_dash);
  const auto month = number(month_text);
  if (!month || month_text.size() != 2 || *month < 1 || *month > 12) {
    return std::nullopt;
  }
  if (second_dash == std::string_view::npos) {
    // Counts down from 31 to the month's last day: for 1994-02 it tries 31, 30 and 29 and stops at
    // 28, for 1996-02 it stops at 29. It ends because the month is already known to be 1 to 12,
    // and each of those has a 28th.
    unsigned last = 31;
    while (!IsCalendarDay(last, *month, *year)) {
      --last;
    }
    return IsoDays{PackDate(1, *month, *year), PackDate(last, *month, *year)};
  }
  // Everything after the second dash is taken as the day, so a further field, as in
  // "1994-03-05-01", fails the digit test.
  const std::string_view day_text = rest.substr(second_dash + 1);
  const auto day = number(day_text);
  if (!day || day_text.size() != 2 || !IsCalendarDay(*day, *month, *year)) {
    return std::nullopt;
  }
  return IsoDays{PackDate(*day, *month, *year), PackDate(*day, *month, *year)};
}

// The failure for a date option whose value is no date of the form it takes.
Failure InvalidIsoDate(std::string_view argument, std::string_view value, std::string_view form,
                       std::string_view example) {
  return Failure("Invalid Option: " + std::string(argument), 1,
                 "the date \"" + std::string(value) + "\" is none: give " + std::string(form) +
                     " of the years 1980 to 2079 (the report writes no other), as in " +
                     std::string(example));
}

// /CCost,Min[,Unid]: each failing field is reported with the part of the value not yet used up.
Tariff ReadCostOption(std::string_view argument, Output& errors) {
  const std::string_view value = argument.substr(2);
  Tariff tariff;
  // Without a comma the cost text is left empty, so /C5 is refused as "Invalid Cost: 5" rather
  // than read as a price with no period.
  const std::size_t first_comma = value.find(',');
  const std::string_view cost_text =
      first_comma == std::string_view::npos ? std::string_view{} : value.substr(0, first_comma);
  const auto cost = ParseReal(RemoveBlanks(cost_text));
  if (!cost) {
    throw InvalidCost(value);
  }
  tariff.Cost = *cost;

  const std::string_view rest = value.substr(first_comma + 1);  // a cost was read, so there is a comma
  const std::size_t second_comma = rest.find(',');
  const auto minutes = ParseReal(RemoveBlanks(rest.substr(0, second_comma)));
  // The message shows all that follows the first comma, not the minutes alone: /C5,x,2 gives
  // "Invalid Cost: x,2".
  if (!minutes) {
    throw InvalidCost(rest);
  }
  tariff.Period = *minutes;
  // The comma separates the fields, so a price typed with a decimal comma splits in two: /C0,23,1
  // is a cost of 0 for 23 minutes with 1 unit. The note only warns; the tariff stays as read.
  if (LooksLikeDecimalComma(cost_text, rest.substr(0, second_comma))) {
    WriteDiagnostic(errors, "note: " + std::string(argument) + " reads as a price of 0 per " +
                                RemoveBlanks(rest.substr(0, second_comma)) +
                                " minutes, so every call it prices costs nothing; " +
                                DecimalCommaNote(cost_text, rest.substr(0, second_comma)));
  }

  const std::string_view units_text =
      second_comma == std::string_view::npos ? std::string_view{} : rest.substr(second_comma + 1);
  // One unit per charge holds both when the third field is left out and when it is empty, as in
  // /C5,3 and /C5,3, with a comma at its end.
  tariff.UnitsPerCharge = 1;
  if (!units_text.empty()) {
    const auto units = ParseInteger(RemoveBlanks(units_text));
    if (!units) {
      throw InvalidCost(units_text);
    }
    tariff.UnitsPerCharge = static_cast<std::uint8_t>(*units);  // the low 8 bits: 300 becomes 44
  }
  return tariff;
}

// Looks at fixed places: the key at index 2 and a "-" at index 3. /SN- sorts by name descending;
// characters after those places are ignored. A bare /S has no key, falls to the default case and
// fails.
BbsOrder ReadSortOption(std::string_view argument) {
  const bool descending = argument.size() >= 4 && argument[3] == '-';
  const char letter = argument.size() >= 3 ? UpperLetter(argument[2]) : '\0';
  switch (letter) {
    case 'N':
      return descending ? NameDescending : NameAscending;
    case 'T':
      return descending ? TimeDescending : TimeAscending;
    case 'U':
      return descending ? UnitsDescending : UnitsAscending;
    case 'L':
      return descending ? CallsDescending : CallsAscending;
    default:
      throw InvalidOption(argument);
  }
}

}  // namespace

// Does no checking of its own. An option it does not know is passed on unchanged for ApplyOption
// to refuse, and a missing value becomes an empty one, which ApplyLongOption then judges.
std::vector<CommandArgument> ReadCommandLine(const std::vector<std::string>& arguments) {
  std::vector<CommandArgument> read;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // The order of the branches matters. Once options have ended, even a second "--" is a file
    // name. A "--" taken as a value, as in "-o --", is used up by the ++i and does not end the
    // options.
    const std::string& argument = arguments[i];
    if (options_ended) {
      read.push_back({argument, true});
    } else if (argument == kEndOfOptions) {
      options_ended = true;
    } else if (argument == "-o") {
      // The short form of --output, as GNU tools write it; no DOS option is -o.
      read.push_back({"--output=" + (i + 1 < arguments.size() ? arguments[++i] : std::string()), false});
    } else if (const LongOption* option = FindLongOption(argument);
               option != nullptr && option->TakesValue && argument == option->Name) {
      // The value is the next argument, whatever it looks like; at the end there is none, an empty one.
      read.push_back({argument + "=" + (i + 1 < arguments.size() ? arguments[++i] : std::string()), false});
    } else {
      read.push_back({argument, false});
    }
  }
  return read;
}

// Prefers the smallest edit distance and falls back on an unfinished name. The view returned
// points into the text of kLongOptions, not into the argument, so it stays valid after the
// argument is gone.
std::string_view NearestLongOption(std::string_view name) {
  // A value would count as edits, so it is cut off: "--treads=4" is compared as "--treads". When
  // there is no "=", find gives npos and the whole text is kept.
  name = name.substr(0, name.find('='));
  std::string_view nearest;
  std::size_t best = 3;  // at most two edits
  std::string_view started;
  std::size_t starts = 0;
  for (const LongOption& long_option : kLongOptions) {
    const std::string_view option = long_option.Name;
    const std::size_t distance = EditDistance(name, option);
    // Strictly less, so of two equally near names the one earlier in the table is kept.
    if (distance < best) {
      best = distance;
      nearest = option;
    }
    // Four characters are the two dashes and at least two letters. Any less says too little about
    // which option was meant.
    if (name.size() >= 4 && option.starts_with(name)) {
      started = option;
      ++starts;
    }
  }
  // A start counts only when no name is within two edits and exactly one option begins that way:
  // "--elapsed" gives "--elapsed-format", while a start shared by two options gives nothing.
  if (nearest.empty() && starts == 1) {
    nearest = started;
  }
  return nearest;
}

// Names must match exactly, case included. An option without a value does not accept one, so
// "--csv=x" finds nothing. The pointer returned is into the constant table, so nobody has to free
// it.
const LongOption* FindLongOption(std::string_view argument) {
  for (const LongOption& option : kLongOptions) {
    // The character after the name must be "=", or a longer word such as "--threadsX" would pass
    // for --threads.
    if (argument == option.Name || (option.TakesValue && argument.starts_with(option.Name) &&
                                    argument.substr(option.Name.size(), 1) == "=")) {
      return &option;
    }
  }
  return nullptr;
}

// Expects the list from ReadCommandLine, where words after "--" are marked as file names; a file
// called "--csv" there chooses nothing.
DataOutput ChosenDataOutput(const std::vector<CommandArgument>& arguments) {
  DataOutput chosen = DataOutput::None;
  for (const auto& [argument, file_name] : arguments) {
    const LongOption* option = file_name ? nullptr : FindLongOption(argument);
    if (option == nullptr || option->Name != argument) {
      continue;
    }
    // No break here, so the last data option wins: "--csv --json" gives JSON. Options with no data
    // output of their own leave the choice alone.
    if (option->Data != DataOutput::None) {
      chosen = option->Data;
    }
  }
  if (chosen != DataOutput::None) {
    return chosen;  // a data option wins over the name of the file
  }
  // Else the extension of the file --output names.
  const std::string file = ChosenOutputFile(arguments);
  // The last dot of the whole path is used, and all that follows it must match: "report.csv" gives
  // CSV, but "out.csv/report" has the extension ".CSV/REPORT" and gives none.
  const std::size_t dot = file.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : UpperCase(file.substr(dot));
  return extension == ".CSV"    ? DataOutput::Csv
         : extension == ".JSON" ? DataOutput::Json
         : extension == ".HTML" ? DataOutput::Html
                                : DataOutput::None;
}

std::string ChosenOutputFile(const std::vector<CommandArgument>& arguments) {
  std::string file;
  for (const auto& [argument, file_name] : arguments) {
    const LongOption* option = file_name ? nullptr : FindLongOption(argument);
    if (option != nullptr && option->Kind == LongOptionKind::Output) {
      // Skips the name and its "=". The min keeps a bare "--output", one character shorter than
      // that, from making substr throw; it yields an empty name. A later --output replaces an
      // earlier one, even with an empty value.
      file = argument.substr(std::min(argument.size(), option->Name.size() + 1));
    }
  }
  return file;
}

void PrintUsage(Output& out, bool with_long_options) {
  for (const std::string_view line : kUsageText) {
    WriteLine(out, line);
  }
  if (!with_long_options) {
    return;
  }
  WriteLine(out, "");
  WriteLine(out, " Long options :");
  for (const LongOption& option : kLongOptions) {
    for (const std::string_view line : option.Usage) {
      // Options with fewer than three lines leave the rest of their Usage array empty. Those slots
      // must be skipped, or blank lines would appear between the options.
      if (!line.empty()) {
        WriteLine(out, line);
      }
    }
  }
  WriteLine(out, kEndOfOptionsUsage);
}

namespace {

// A long option given: what it sets, or what it asks the run to do. Its value, when it takes one, follows
// the "=" (the walk has joined "--date-format mm-dd-yy" into one argument).
OptionAction ApplyLongOption(RunSettings& settings, const LongOption& option, std::string_view argument) {
  // Relies on ReadCommandLine having put an "=" in every option that takes a value. With the bare
  // name, the start would lie past the end and substr would throw std::out_of_range.
  const std::string_view value =
      option.TakesValue ? argument.substr(option.Name.size() + 1) : std::string_view{};
  const bool found = SameIgnoringCase(value, "auto");
  switch (option.Kind) {
    case LongOptionKind::Auto:
      settings.AutoLog = true;
      break;
    case LongOptionKind::DateFormat: {
      // The two flags are always set as opposites, so the last --date-format decides: a picture
      // given after "auto" clears the found flag again. With "auto" the stored picture is left as
      // it was.
      settings.FoundPictures.Date = found;
      settings.GivenPictures.Date = !found;
      if (found) {
        break;
      }
      const auto date = ReadDatePicture(value);
      if (!date) {
        throw Failure("Invalid Option: " + std::string(argument), 1,
                      "the date picture \"" + std::string(value) +
                          "\" is none: it needs a day (d or dd), a month (m or mm) and a year (yy or yyyy) "
                          "field, in at most 10 characters, as in mm-dd-yy");
      }
      settings.LogDatePicture = *date;
      break;
    }
    case LongOptionKind::TimeFormat:
    case LongOptionKind::ElapsedFormat: {
      // Both options follow the same steps and differ only in the fields they write, so this flag
      // picks the target each time. The picture is checked before ReadTimePicture is given it.
      const bool time = option.Kind == LongOptionKind::TimeFormat;
      (time ? settings.FoundPictures.Time : settings.FoundPictures.Elapsed) = found;
      (time ? settings.GivenPictures.Time : settings.GivenPictures.Elapsed) = !found;
      if (found) {
        break;
      }
      if (!IsTimePicture(value)) {
        throw Failure("Invalid Option: " + std::string(argument), 1,
                      "the time picture \"" + std::string(value) +
                          "\" is none: it has 1 to 10 characters, as in hh:mm:ss or hh:mm:ss t");
      }
      (time ? settings.LogTimePicture : settings.LogElapsedPicture) = ReadTimePicture(value);
      break;
    }
    case LongOptionKind::HostSessions:
      settings.HostSessions = true;
      break;
    case LongOptionKind::Join:
      settings.JoinLogs = true;
      break;
    case LongOptionKind::Member:
      if (value.empty()) {
        throw Failure("Invalid Option: " + std::string(argument), 1,
                      "--member names the file of an archive to read, as in --member=QMODEM.LOG");
      }
      settings.LogMember = std::string(value);
      break;
    case LongOptionKind::Threads: {
      const auto threads = ParseInteger(value);
      // The range is tested before the cast to unsigned, so a negative number is refused instead
      // of turning into a huge one.
      if (!threads || *threads < 1 || *threads > 1024) {
        throw Failure("Invalid Option: " + std::string(argument), 1,
                      "the number of threads \"" + std::string(value) +
                          "\" is none: give a whole number from 1 "
                          "to 1024, as in --threads=4");
      }
      settings.Threads = static_cast<unsigned>(*threads);
      break;
    }
    case LongOptionKind::From:
    case LongOptionKind::Until: {
      // The length of 10 admits only a full YYYY-MM-DD; ReadIsoDays alone would also take "1994"
      // or "1994-03". Setting a bound also clears the text an earlier /F or /U kept for it, since
      // the bound no longer comes from that text.
      const std::optional<IsoDays> days = value.size() == 10 ? ReadIsoDays(value) : std::nullopt;
      if (!days) {
        throw InvalidIsoDate(
            argument, value, "a day as YYYY-MM-DD",
            option.Kind == LongOptionKind::From ? "--from=1994-03-01" : "--until=1994-03-31");
      }
      (option.Kind == LongOptionKind::From ? settings.Period.FirstDay : settings.Period.LastDay) =
          option.Kind == LongOptionKind::From ? days->First : days->Last;
      (option.Kind == LongOptionKind::From ? settings.FirstDayTyped : settings.LastDayTyped).clear();
      break;
    }
    case LongOptionKind::Period: {
      // YYYY, YYYY-MM, YYYY-MM-DD, or two of them with ".." between: from the first day of the one to the
      // last of the other.
      const std::size_t dots = value.find("..");
      const std::optional<IsoDays> from = ReadIsoDays(value.substr(0, dots));
      // Without ".." the one span serves as both ends. "1994-01..1994-06" runs from 1 January to
      // 30 June, and an open end as in "1994.." fails because its second half is empty.
      const std::optional<IsoDays> until =
          dots == std::string_view::npos ? from : ReadIsoDays(value.substr(dots + 2));
      // Compares the outer days only, so spans that overlap are accepted: "1994-03-10..1994-03" is
      // 10 to 31 March.
      if (!from || !until || until->Last < from->First) {
        throw InvalidIsoDate(argument, value,
                             "YYYY, YYYY-MM, YYYY-MM-DD, or two of them with .. between, the earlier first,",
                             "--period=1994-03 or --period=1994-01..1994-06");
      }
      settings.Period = {from->First, until->Last};
      settings.FirstDayTyped.clear();
      settings.LastDayTyped.clear();
      break;
    }
    case LongOptionKind::Sort: {
      // The keys of /S by their names, and the cost, the one order a bill is read in.
      const bool descending = value.ends_with('-');
      const std::string_view key = descending ? value.substr(0, value.size() - 1) : value;
      struct Key {
        std::string_view Name;
        BbsOrder Ascending;
        BbsOrder Descending;
      };
      static constexpr Key kKeys[] = {{"name", NameAscending, NameDescending},
                                      {"online", TimeAscending, TimeDescending},
                                      {"units", UnitsAscending, UnitsDescending},
                                      {"calls", CallsAscending, CallsDescending},
                                      {"cost", CostAscending, CostDescending}};
      const Key* found_key = nullptr;
      for (const Key& k : kKeys) {
        found_key = SameIgnoringCase(key, k.Name) ? &k : found_key;
      }
      if (found_key == nullptr) {
        throw Failure("Invalid Option: " + std::string(argument), 1,
                      "the sort key \"" + std::string(value) +
                          "\" is none: give name, online, units, calls or cost, and - after it for "
                          "descending, as in --sort=cost-");
      }
      // The same field /S sets, so whichever of the two comes last decides the order.
      settings.Report.SortComparator = descending ? found_key->Descending : found_key->Ascending;
      break;
    }
    case LongOptionKind::Monthly:
      settings.Report.Monthly = true;
      break;
    case LongOptionKind::Hours:
      settings.Report.Hours = true;
      break;
    case LongOptionKind::Rates:
      if (value.empty()) {
        throw Failure("Invalid Option: " + std::string(argument), 1,
                      "--rates names the rate-plan file, as in --rates=examples/rates/DE-LOCAL.RAT");
      }
      settings.RatesFileName = std::string(value);
      break;
    case LongOptionKind::Csv:
    case LongOptionKind::Json:
    case LongOptionKind::Calls:
    case LongOptionKind::Files:
    case LongOptionKind::Html:
      break;  // chosen before the walk (ChosenDataOutput): it decides what is written before the walk
    case LongOptionKind::Utf8:
      settings.Utf8Output = true;
      break;
    case LongOptionKind::Output:
      if (value.empty()) {
        throw Failure(
            "Invalid Option: " + std::string(argument), 1,
            "--output names the file the report or the data is written to, as in --output=report.txt");
      }
      break;  // taken before the walk (ChosenOutputFile): the run writes into it
    case LongOptionKind::Help:
      return OptionAction::ShowLongUsage;
    case LongOptionKind::Version:
      return OptionAction::ShowVersion;
  }
  return OptionAction::Continue;
}

}  // namespace

// The first character is not examined here; the second selects the option. Settings are changed in
// place, and a Failure may leave them partly changed.
OptionAction ApplyOption(RunSettings& settings, Output& errors, std::string_view argument) {
  const char letter = argument.size() >= 2 ? UpperLetter(argument[1]) : '\0';
  if (letter == 'P') {
    // The tariff file as typed, taken whole: not expanded, not upper-cased, not tested here.
    settings.TariffFileName = std::string(argument.substr(2));
    settings.TariffFileChosen = true;
    return OptionAction::Continue;
  }
  // Must come before the cut to 79 characters, so that a long option keeps its whole value, such
  // as a long path for --output or --rates.
  if (const LongOption* option = FindLongOption(argument); option != nullptr) {
    return ApplyLongOption(settings, *option, argument);
  }
  // Kept from before the cut, so the hint for an unknown long option can quote all of it.
  const std::string_view whole = argument;
  argument = Cut(argument, kArgumentCapacity);
  switch (letter) {
    case 'H':
    case '?':
      return OptionAction::ShowUsage;
    case 'F':
      settings.Period.FirstDay = ReadDateOption(argument, errors);
      // Stores the argument as cut, with its "/F", and only after the date was read, so a refused
      // date leaves no text behind.
      settings.FirstDayTyped = std::string(argument);
      break;
    case 'U':
      settings.Period.LastDay = ReadDateOption(argument, errors);
      settings.LastDayTyped = std::string(argument);
      break;
    case 'C':
      // The flag is set after the tariff has been read in full: if ReadCostOption throws, both the
      // old tariff and the flag stay as they were.
      settings.DefaultTariff = ReadCostOption(argument, errors);
      settings.DefaultTariffChosen = true;
      break;
    case 'V':
      settings.Report.ShowSpeeds = false;
      break;
    case 'N':
      settings.Report.GraphChars = kAsciiGraphChars;
      break;
    case 'S':
      settings.Report.SortComparator = ReadSortOption(argument);
      break;
    default:
      if (whole.starts_with("--")) {
        // Standard output says "Invalid Option: --", as for any unknown letter; the whole text says more.
        const std::string_view nearest = NearestLongOption(whole);
        WriteDiagnostic(errors, "unknown option \"" + std::string(whole) + "\"; " +
                                    (nearest.empty() ? std::string("try --help")
                                                     : "did you mean " + std::string(nearest) + "?"));
      }
      // Only the first two characters are reported, so "/Xabc" gives "Invalid Option: /X". Here
      // substr also copes with an argument shorter than two characters.
      throw InvalidOption(argument.substr(0, 2));
  }
  return OptionAction::Continue;
}

}  // namespace foncal
