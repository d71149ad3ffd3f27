/*
 * Builds a log by keeping a clock, Day and Seconds, and putting its reading in front of every
 * line. The event methods lay down lines with Write, which leaves the clock alone, and move it
 * with Wait, so the order of calls fixes both the order and the times of the lines. Times and
 * dates go through Written, which splits a picture into runs of one character and asks a callback
 * for the text of each run.
 */
#include "support/qmodem_log.h"

#include <cctype>

namespace foncal::testing_support {
namespace {

// A field of `width` characters: the number's last digits, padded with 0 or with blanks.
std::string Field(unsigned value, std::size_t width, bool blank_padded) {
  std::string digits = std::to_string(value);
  // Cutting from the left turns 1994 at width 2 into 94, and keeps the subtraction below from
  // wrapping.
  if (digits.size() > width) {
    digits = digits.substr(digits.size() - width);
  }
  return std::string(width - digits.size(), blank_padded ? ' ' : '0') + digits;
}

// The picture with each run of a field letter replaced by what `field` writes for it.
template <typename FieldOf>
std::string Written(std::string_view picture, FieldOf field) {
  std::string text;
  for (std::size_t i = 0; i < picture.size();) {
    const char letter = picture[i];
    std::size_t end = i;
    while (end < picture.size() && picture[end] == letter) {
      ++end;
    }
    text += field(letter, end - i);
    i = end;
  }
  return text;
}

}  // namespace

std::string WriteTime(std::string_view picture, int seconds) {
  const bool twelve = picture.find('t') != std::string_view::npos;
  // Not reduced to a day, so 90000 seconds online read 25 hours unless the picture has a t.
  const unsigned hours = static_cast<unsigned>(seconds / 3600);
  return Written(picture, [&](char letter, std::size_t width) {
    const bool upper = std::isupper(static_cast<unsigned char>(letter)) != 0;
    switch (std::tolower(static_cast<unsigned char>(letter))) {
      case 'h':
        // On the twelve-hour clock 0 and 12 both give 12, and 13 gives 1.
        return Field(twelve ? (hours % 12 == 0 ? 12 : hours % 12) : hours, width, upper);
      case 'm':
        return Field(static_cast<unsigned>(seconds / 60 % 60), width, upper);
      case 's':
        return Field(static_cast<unsigned>(seconds % 60), width, upper);
      case 't':
        return std::string(width, hours % 24 < 12 ? 'a' : 'p');
      case 'e':
        return std::string(width, 'm');
      default:
        return std::string(width, letter);
    }
  });
}

std::string WriteDate(std::string_view picture, std::chrono::year_month_day day) {
  return Written(picture, [&](char letter, std::size_t width) {
    const bool upper = std::isupper(static_cast<unsigned char>(letter)) != 0;
    switch (std::tolower(static_cast<unsigned char>(letter))) {
      case 'd':
        return Field(static_cast<unsigned>(day.day()), width, upper);
      case 'm':
        return Field(static_cast<unsigned>(day.month()), width, upper);
      case 'y':
        return Field(static_cast<unsigned>(static_cast<int>(day.year())), width, false);
      default:
        return std::string(width, letter);
    }
  });
}

void QModemLog::Write(std::string_view text) {
  const QModemSetup plain{"hh:mm:ss", "dd-mm-yy", "hh:mm:ss"};
  const QModemSetup& setup = Plain ? plain : Setup;
  Bytes += WriteTime(setup.Time, Seconds) + "  " + WriteDate(setup.Date, Day) + "  ";
  Bytes += text;
  Bytes += "\r\n";
}

void QModemLog::Wait(int seconds) {
  Seconds += seconds;
  // Whole days must be carried before Seconds is reduced: 72000 plus 20000 is 92000, so Day moves
  // on by one and Seconds becomes 5600.
  Day += std::chrono::days{Seconds / 86400};
  Seconds %= 86400;
}

void QModemLog::On(std::chrono::year_month_day day, int at) {
  Day = day;
  Seconds = at;
}

// The clock is untouched either way, so the remaining lines keep the same times in a plain log.
void QModemLog::Stamp(std::string_view text) {
  if (!Plain) {
    Write(text);
  }
}

void QModemLog::ChangeSetup(const QModemSetup& setup) {
  Setup = setup;
}

void QModemLog::DialOut(std::string_view name, std::string_view phone, std::string_view speed, int online) {
  Write("Connected With  : " + std::string(name));
  Write("++ Phone Number : " + std::string(phone));
  Write("++ Comm Speed   : " + std::string(speed));
  Wait(1);
  Write("Online Timer Started");
  Wait(online);
  Write("Elapsed Online " + WriteTime(Plain ? "hh:mm:ss" : Setup.Elapsed, online));
  Wait(40);
  Write("Hangup Command entered");
}

void QModemLog::HostStarted() {
  Write("********** HOST STARTED **********");
}

void QModemLog::HostCaller(std::string_view caller, int online) {
  Write("Online Timer Started");
  Wait(20);
  Write("@HOST CALLER > " + std::string(caller));
  // The waits of 20, online - 25 and 5 add up to online, so the clock agrees with the elapsed
  // line: 60 gives 20 + 35 + 5. An online below 25 would turn the clock back here.
  Wait(online - 25);
  Write("@HOST HANGUP > " + std::string(caller));
  Wait(5);
  Write("Elapsed Online " + WriteTime(Plain ? "hh:mm:ss" : Setup.Elapsed, online));
  Wait(600);
}

void QModemLog::HostEnded() {
  Write("*********** HOST ENDED ***********");
}

}  // namespace foncal::testing_support
