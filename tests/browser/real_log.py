"""A log as a user of some years has one: 40 boards, many with long names, called over 30 months at every
hour, at the speeds of 1993 to 1995, with Zmodem downloads; and a tariff file that prices most of them, so
that several costs lie close together. Written as QModem writes it, CR LF, dd-mm-yy.

    real_log.py DIRECTORY     writes DIRECTORY/QMODEM.LOG and DIRECTORY/FCTAXES
"""
import os
import random
import sys

NAMES = (["The Pharmacy", "Exec-PC", "Channel 1", "Software Creations", "Night Owl BBS", "Harbour Lights",
          "MMMMMMMMMMMMMMMMMMMMMMMMMMMM", "WWW Wide Wonders of the West", "The Abyss", "Hacker's Haven",
          "Others"] +
         [f"{word} BBS {n}" for n, word in enumerate(["Mustang", "Warp Zone", "Dragon's Lair", "Sysop's Den",
                                                      "Modem Madness", "Midnight Express", "Lighthouse"], 1)] +
         [f"Board With A Long Name #{n:02}" for n in range(1, 23)])
SPEEDS = ["2400-8-N-1", "9600-8-N-1", "14400-8-N-1", "14400-8-N-1", "28800-8-N-1", "57600-8-N-1", "1200-8-N-1"]


def write(directory):
    rng = random.Random(1994)
    lines = []

    def line(day, seconds, text):
        h, m, s = seconds // 3600 % 24, seconds // 60 % 60, seconds % 60
        lines.append(f"{h:02}:{m:02}:{s:02}  {day[2]:02}-{day[1]:02}-{day[0] % 100:02}  {text}")

    for month in range(30):
        year, mon = 1993 + (6 + month) // 12, (6 + month) % 12 + 1
        for call in range(12 + month % 5):
            day = (year, mon, 1 + call * 2 % 28)
            name = NAMES[(call * 7 + month) % len(NAMES)]
            start = rng.randrange(0, 86400 - 7200)
            online = 60 + rng.randrange(3600)
            line(day, start, f"Connected With  : {name}")
            line(day, start, "++ Phone Number : 555-0100")
            line(day, start, f"++ Comm Speed   : {rng.choice(SPEEDS)}")
            line(day, start + 1, "Online Timer Started")
            if call % 3 == 0:
                line(day, start + 30, "Download Protocol : Zmodem")
                for n in range(1 + call % 3):
                    line(day, start + 40 + n, f"++ File C:\\QM\\DL\\FILE{month:02}{call:02}{n}.ZIP")
                    line(day, start + 41 + n, f"++ Chars Per Second    : {900 + rng.randrange(2500)}")
                    line(day, start + 41 + n, "++ Effective Percent   : 71.3")
            line(day, start + 1 + online, f"Elapsed Online {online // 3600:02}:{online // 60 % 60:02}:{online % 60:02}")
    with open(os.path.join(directory, "QMODEM.LOG"), "w", newline="") as log:
        log.write("".join(text + "\r\n" for text in lines))
    with open(os.path.join(directory, "FCTAXES"), "w", newline="") as tariffs:
        for n, name in enumerate(NAMES[:34]):
            tariffs.write(f"{name},{0.11 + (n % 4) * 0.01:.2f},{1 + n % 3}\r\n")


if __name__ == "__main__":
    write(sys.argv[1])
