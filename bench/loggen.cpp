// foncal-loggen: writes a large, realistic QModem call log and a matching tariff file, the same bytes for
// the same seed, for benchmarks and stress runs.
//
//   foncal-loggen SEED BYTES LOG TARIFFS [varied]
//
// The log has calls to many BBSes at every speed (and at speeds the report does not know), host-mode
// sessions, downloads and messages between the markers, undated lines, calls cut off by a crash, and now and
// then a line of several hundred characters. Lines end with CR LF, as QModem wrote them.
//
// "varied" writes a log of other statistics, the way QModem 4.5 writes one: calls at random times of day to
// a few hundred boards, speeds as 9600-8-N-1, one call in thirty cut off without its "Elapsed Online" line,
// and host sessions of one to three callers, some without HOST ENDED.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Random {
  std::uint64_t state;
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
};

const char* const kBbsNames[] = {
    "NIGHT OWL BBS",     "Harbour Lights",
    "The Pharmacy",      "Software Creations",
    "Exec-PC",           "Channel 1",
    "The Well",          "Digital Dreams",
    "Lunatic Fringe",    "Black Diamond",
    "Rusty & Edie's",    "Mog-UR's EMS",
    "The Bazaar",        "Pirate's Cove",
    "Dragon's Lair",     "Aquila BBS",
    "The Keep",          "Starship Enterprise",
    "Toad Hall",         "Lost Horizon",
    "Data Link",         "Radio Free Modem",
    "Second Foundation", "The Outpost",
    "Silicon Valley",    "MidNite Express",
    "Byte Me",           "Castle Rock",
    "Shareware Heaven",  "GameLand",
    "Fido Central",      "The Zoo",
    "Eagle's Nest",      "Sunrise BBS",
    "The Attic",         "Event Horizon",
    "Compu-Link",        "Northern Lights",
    "Blue Moon",         "Red Planet",
    "Tech Support Line", "The Underground",
    "Ye Olde Tavern",    "Nexus",
    "Infinity Plus",     "Lighthouse",
    "The Library",       "Cyber Cafe",
    "Modem Madness",     "Wildcat Alley",
    "PC Connection",     "The Abyss",
    "Hacker's Haven",    "Omega Point",
    "Paradise City",     "The Junkyard",
    "Crystal Palace",    "Thunderdome",
    "Quantum Leap",      "Last Exit",
};
constexpr int kBbsCount = sizeof kBbsNames / sizeof kBbsNames[0];

const char* const kSpeeds[] = {"300-N81",   "1200-N81",  "2400-N81", "2400-N81", "2400-E71",
                               "4800-N81",  "9600-N81",  "9600-N81", "9600-N81", "19200-N81",
                               "38400-N81", "14400-N81", "2400",     "57600-N81"};
constexpr int kSpeedCount = sizeof kSpeeds / sizeof kSpeeds[0];

const char* const kFiles[] = {"NEWFILES.ZIP", "QMDM451.ZIP",  "PKZ204G.EXE",  "DOOM19S.ZIP",
                              "TELIX322.ZIP", "ALLFILES.ARJ", "NODELIST.A23", "TETRIS.ZIP"};

struct Clock {
  int day = 1, month = 1, year = 93;
  int seconds = 8 * 3600;
  void Advance(int by) {
    seconds += by;
    while (seconds >= 86400) {
      seconds -= 86400;
      // The calendar's months, as the PC's clock keeps them (the two-digit years read 1980 to 2079).
      const int full_year = year < 80 ? 2000 + year : 1900 + year;
      const bool leap = full_year % 4 == 0 && (full_year % 100 != 0 || full_year % 400 == 0);
      static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      if (++day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        day = 1;
        if (++month > 12) {
          month = 1;
          year = (year + 1) % 100;
        }
      }
    }
  }
};

class Writer {
 public:
  explicit Writer(std::FILE* file) : file_(file) { buffer_.reserve(1 << 20); }
  ~Writer() { Flush(); }
  void Line(const Clock& clock, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d  %02d-%02d-%02d  ", clock.seconds / 3600,
                  clock.seconds / 60 % 60, clock.seconds % 60, clock.day, clock.month, clock.year);
    Raw(stamp + text);
  }
  void Raw(const std::string& text) {
    buffer_ += text;
    buffer_ += "\r\n";
    written_ += text.size() + 2;
    if (buffer_.size() >= (1u << 20)) {
      Flush();
    }
  }
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
  }
  std::uint64_t Written() const { return written_; }

 private:
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

std::string Elapsed(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "Elapsed Online %02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60,
                seconds % 60);
  return text;
}

void WriteSession(Writer& out, Clock& clock, Random& random) {
  const int bbs =
      static_cast<int>(random.Below(kBbsCount) * random.Below(kBbsCount) / kBbsCount);  // a few favourites
  char phone[32];
  std::snprintf(phone, sizeof phone, "1-%03d-555-%04d", 200 + bbs * 7 % 700, bbs * 37 % 10000);
  out.Line(clock, "QModem 4.51 started");
  clock.Advance(5 + static_cast<int>(random.Below(30)));
  out.Line(clock, std::string("++ Dialing        : ") + phone);
  clock.Advance(10 + static_cast<int>(random.Below(40)));
  const unsigned kind = random.Below(100);
  const bool host = kind < 3;
  if (!host) {
    if (kind > 6) {  // a few calls have no name line: "Others"
      out.Line(clock, std::string("Connected With  : ") + kBbsNames[bbs]);
    }
    out.Line(clock, std::string("++ Phone Number : ") + phone);
  }
  out.Line(clock, std::string("++ Comm Speed   : ") + kSpeeds[random.Below(kSpeedCount)]);
  out.Line(clock, "Online");
  const int online = 30 + static_cast<int>(random.Below(3600));
  if (host) {
    out.Line(clock, "********** HOST STARTED **********");
  }
  // The "Elapsed Online" line stands its time online after the "Online" line, as QModem's own clock has it.
  int passed = 0;
  for (unsigned i = random.Below(4); i > 0; --i) {
    clock.Advance(online / 5);
    passed += online / 5;
    out.Line(clock, std::string("++ Download     : ") + kFiles[random.Below(8)]);
  }
  if (random.Below(200) == 0) {
    out.Line(clock, "++ Message      : " + std::string(300 + random.Below(400), 'M'));
  }
  if (random.Below(500) == 0) {
    out.Raw("");  // an undated line, as a crash leaves it
    out.Raw("*** QModem was not shut down properly ***");
    return;  // the call is cut off
  }
  clock.Advance(online - passed);
  out.Line(clock, Elapsed(online));
  out.Line(clock, "QModem ended");
  clock.Advance(600 + static_cast<int>(random.Below(20000)));
}

// A board of the varied log: one of the named ones, or one of a few hundred more.
std::string VariedName(Random& random) {
  const unsigned pick = random.Below(400);
  return pick < static_cast<unsigned>(kBbsCount) ? kBbsNames[pick] : "Board No. " + std::to_string(pick);
}

void WriteVariedSession(Writer& out, Clock& clock, Random& random) {
  // The next call at a random time of day, today or on one of the next days.
  const int at = static_cast<int>(random.Below(86400));
  clock.Advance((at > clock.seconds ? at - clock.seconds : 86400 - clock.seconds + at) +
                86400 * static_cast<int>(random.Below(2)));
  if (random.Below(40) == 0) {
    out.Line(clock, "********** HOST STARTED **********");
    for (unsigned caller = 1 + random.Below(3); caller > 0; --caller) {
      clock.Advance(300 + static_cast<int>(random.Below(3000)));
      const int online = 60 + static_cast<int>(random.Below(2400));
      out.Line(clock, "Online Timer Started");
      clock.Advance(20);
      out.Line(clock, "@HOST CALLER > SOME CALLER");
      clock.Advance(online - 20);
      out.Line(clock, Elapsed(online));
    }
    if (random.Below(4) != 0) {  // else a remote shutdown: no HOST ENDED
      out.Line(clock, "*********** HOST ENDED ***********");
    }
    return;
  }
  const std::string name = VariedName(random);
  static const char* const speeds[] = {"2400-8-N-1",  "9600-8-N-1", "14400-8-N-1",
                                       "19200-8-N-1", "1200-8-N-1", "38400-8-N-1"};
  out.Line(clock, "Connected With  : " + name);
  out.Line(clock, "++ Phone Number : 555-" + std::to_string(1000 + random.Below(9000)));
  out.Line(clock, std::string("++ Comm Speed   : ") + speeds[random.Below(6)]);
  clock.Advance(2);
  out.Line(clock, "Online Timer Started");
  const int online = 30 + static_cast<int>(random.Below(5400));
  int passed = 0;
  if (random.Below(3) == 0) {
    clock.Advance(online / 3);
    passed = online / 3;
    out.Line(clock, "Download File");
    out.Line(clock, "++ Protocol     : Zmodem");
    out.Line(clock, std::string("++ File         : ") + kFiles[random.Below(8)]);
  }
  if (random.Below(30) == 0) {
    return;  // carrier lost and QModem gone: no "Elapsed Online"
  }
  clock.Advance(online - passed);
  out.Line(clock, "Hangup Command entered");
  out.Line(clock, Elapsed(online));
}

void WriteTariffs(std::FILE* file) {
  std::fputs("; Tariffs: name, price of one charge, minutes per charge, units per charge\r\n", file);
  for (int i = 0; i < 50; ++i) {
    std::string name = kBbsNames[i];
    for (char& c : name) {
      c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    std::fprintf(file, "%s,%d.%02d,%d%s\r\n", name.c_str(), i % 3, 5 + i * 7 % 90, 1 + i % 6,
                 i % 4 == 0 ? ",2" : "");
  }
  std::fputs("HOST MODE,0.10,10\r\n", file);
}

}  // namespace

int main(int argc, char** argv) {
  const bool varied = argc == 6 && std::string(argv[5]) == "varied";
  if (argc != 5 && !varied) {
    std::fprintf(stderr, "usage: foncal-loggen SEED BYTES LOG TARIFFS [varied]\n");
    return 2;
  }
  Random random{std::strtoull(argv[1], nullptr, 10)};
  const std::uint64_t target = std::strtoull(argv[2], nullptr, 10);
  std::FILE* log = std::fopen(argv[3], "wb");
  std::FILE* tariffs = std::fopen(argv[4], "wb");
  if (log == nullptr || tariffs == nullptr) {
    std::fprintf(stderr, "foncal-loggen: cannot write the files\n");
    return 1;
  }
  WriteTariffs(tariffs);
  std::fclose(tariffs);
  {
    Writer out(log);
    Clock clock;
    while (out.Written() < target) {
      if (varied) {
        WriteVariedSession(out, clock, random);
      } else {
        WriteSession(out, clock, random);
      }
    }
  }
  return std::fclose(log) == 0 ? 0 : 1;
}
