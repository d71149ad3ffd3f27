// Logs written the way QModem 4.5 writes them, for tests: every line is the time through the time picture
// of its setup, two blanks, the date through the date picture, two blanks and the text, ended by CR LF. In a
// picture a lower-case letter pads its field with 0, an upper-case one with a blank; t writes a or p and
// makes the hour one of 1 to 12, an e after it writes m; every other character stands as it is. Time
// letters are h, m and s; date letters d, m and y (yy the last two digits of the year, yyyy all four).
//
// A dial-out writes "Connected With  :", "++ Phone Number :" and "++ Comm Speed   :" together at CONNECT,
// "Online Timer Started" when carrier is seen, and "Elapsed Online" through the elapsed picture when the
// timer stops. Host mode writes HOST STARTED once, then for each caller the timer's lines around its
// "@HOST CALLER >" and "@HOST HANGUP >" lines, and HOST ENDED only when the sysop leaves it at the keyboard.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace foncal::testing_support {

struct QModemSetup {
  std::string Time = "hh:mm:ss";
  std::string Date = "mm-dd-yy";  // QModem's own default
  std::string Elapsed = "hh:mm:ss";
};

// A time of day, in seconds from midnight, or a time online, through a time picture.
std::string WriteTime(std::string_view picture, int seconds);
std::string WriteDate(std::string_view picture, std::chrono::year_month_day day);

// A log as it grows: the clock, the setup, and the bytes written so far. With Plain, the setup stays
// QModem's default but for the date, written day first as dd-mm-yy, and script STAMP texts are left out:
// the same calls as a log in the layout that needs no option, to compare figures with.
struct QModemLog {
  QModemSetup Setup;
  bool Plain = false;
  std::chrono::sys_days Day{std::chrono::year{1994} / 12 / 3};
  int Seconds = 20 * 3600;
  std::string Bytes;

  void Write(std::string_view text);
  void Wait(int seconds);                            // on across midnight
  void On(std::chrono::year_month_day day, int at);  // a later day, at a time of it
  void Stamp(std::string_view text);                 // a script's STAMP text; left out of a plain log
  void ChangeSetup(const QModemSetup& setup);        // from the next line; kept in a plain log
  void DialOut(std::string_view name, std::string_view phone, std::string_view speed, int online);
  void HostStarted();
  void HostCaller(std::string_view caller, int online);
  void HostEnded();
};

}  // namespace foncal::testing_support
