/*
 * Feeds sequences of transfer lines through the same path a call takes, IsTransferText,
 * TakeTransferLine and then EndCallTransfers, and compares the files that come out as short
 * comma-joined texts. A table of cases covers downloads and uploads, single and batch, with their
 * different endings. A second test checks that texts resembling transfer lines are turned away by
 * the filter.
 */
#include "log/transfers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foncal {
namespace {

// The files a call's transfer lines (their text from the text column) give, one
// "direction,protocol,path,cps,effective,outcome" each.
std::vector<std::string> FilesOf(const std::vector<std::string>& texts) {
  // A fresh state for each sequence, so no case depends on the one before it.
  TransferState state;
  for (const std::string& text : texts) {
    // The error counts are the lines a sequence may hold though the filter refuses them; any other
    // refused text is reported, which catches a misspelt line in the table.
    EXPECT_TRUE(IsTransferText(text) || text.starts_with("++ Time Out") || text.starts_with("++ Checksum"))
        << text;
    if (IsTransferText(text)) {
      // The date and time stay unset: they do not appear in the compared text, so these cases say
      // nothing about them.
      TakeTransferLine(state, {text, false, 0, {}});
    }
  }
  std::vector<std::string> files;
  EndCallTransfers(state, [&](const FileTransfer& file) {
    // The efficiency is compared as stored, not through EffectiveNumber. An empty speed means no
    // line gave one, while "0" means a speed of 0 was logged.
    files.push_back(std::string(DirectionName(file.Direction)) + "," + std::string(file.Protocol.View()) +
                    "," + std::string(file.Path.View()) + "," +
                    (file.HasCps ? std::to_string(file.Cps) : "") + "," + std::string(file.Effective.View()) +
                    "," + std::string(OutcomeName(file.Outcome)));
  });
  // EndCallTransfers must leave nothing behind for the next call: no files and no open batch.
  EXPECT_TRUE(state.Files.empty() && !state.InBatch);
  return files;
}

// QModem 4.51's sequences, as its protocol modules log them.
TEST(Transfers, QModemsSequencesGiveTheirFiles) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    // The expected files in log order. In the skipping case NEWS.ZIP has speed 0, so it stays
    // unknown when MAIL.QWK follows, and MAIL.QWK is done only through "++ Transfer Successful.".
    // Where "Download File B.ZIP" ends a Zmodem batch, A.ZIP stays unknown despite its speed of
    // 10, as no further batch file came, and "++ File C.ZIP" adds nothing.
    std::vector<std::string> Files;
  } cases[] = {
      {"a Zmodem batch download: its last file's end is not logged",
       {"Download Protocol : Zmodem", "++ File C:\\QM\\DL\\NEWS.ZIP", "++ Chars Per Second    : 1650",
        "++ Effective Percent   : 68.8", "++ File C:\\QM\\DL\\DOOR.ZIP", "++ Chars Per Second    : 1601",
        "++ Effective Percent   : 66.7"},
       {"download,Zmodem,C:\\QM\\DL\\NEWS.ZIP,1650,68.8,done",
        "download,Zmodem,C:\\QM\\DL\\DOOR.ZIP,1601,66.7,unknown"}},
      {"a Zmodem download that skips a file it has",
       {"Download Protocol : Zmodem", "++ File NEWS.ZIP", "++ Chars Per Second    : 0",
        "++ Effective Percent   : 0.0", "++ File C:\\DL\\MAIL.QWK", "++ Chars Per Second    : 1500",
        "++ Effective Percent   : 62.5", "++ Transfer Successful."},
       {"download,Zmodem,NEWS.ZIP,0,0.0,unknown", "download,Zmodem,C:\\DL\\MAIL.QWK,1500,62.5,done"}},
      {"a Ymodem batch download",
       {"Batch Download Protocol : Ymodem", "++ Filename C:\\DL\\A.ZIP", "++ Time Out errors     : 2",
        "++ Chars Per Second    : 200", "++ Effective Percent   : 83.3", "++ Filename C:\\DL\\B.ZIP",
        "++ Chars Per Second    : 210", "++ Effective Percent   : 87.5"},
       {"download,Ymodem,C:\\DL\\A.ZIP,200,83.3,done", "download,Ymodem,C:\\DL\\B.ZIP,210,87.5,done"}},
      {"a Ymodem/G batch download aborted in its second file",
       {"Batch Download Protocol : Ymodem/G", "++ Filename C:\\DL\\A.ZIP", "++ Chars Per Second    : 1100",
        "++ Effective Percent   : 91.7", "++ Filename C:\\DL\\B.ZIP", "++ Download Aborted."},
       {"download,Ymodem/G,C:\\DL\\A.ZIP,1100,91.7,done", "download,Ymodem/G,C:\\DL\\B.ZIP,,,aborted"}},
      {"an Xmodem download with errors",
       {"Download File C:\\DL\\X.ZIP", "++ Protocol : Xmodem CRC", "++ Checksum errors     : 3",
        "++ Chars Per Second    : 180", "++ Effective Percent   : 75.0"},
       {"download,Xmodem CRC,C:\\DL\\X.ZIP,180,75.0,done"}},
      {"an aborted download",
       {"Download File C:\\DL\\Y.ZIP", "++ Protocol : Xmodem-1K", "++ Download Aborted."},
       {"download,Xmodem-1K,C:\\DL\\Y.ZIP,,,aborted"}},
      {"a cancelled upload",
       {"Upload File C:\\UP\\REPLY.REP", "++ Protocol : Xmodem", "++ Upload Cancelled."},
       {"upload,Xmodem,C:\\UP\\REPLY.REP,,,cancelled"}},
      {"a Zmodem upload, then an Xmodem download",
       {"++ Protocol : Zmodem", "++ File C:\\UP\\REPLY.REP", "++ Chars Per Second    : 1700",
        "++ Effective Percent   : 70.8", "Download File C:\\DL\\Z.TXT", "++ Protocol : Xmodem"},
       {"upload,Zmodem,C:\\UP\\REPLY.REP,1700,70.8,done", "download,Xmodem,C:\\DL\\Z.TXT,,,unknown"}},
      {"a Ymodem batch upload",
       {"++ Protocol : Ymodem", "++ File C:\\UP\\A.REP", "++ Chars Per Second    : 190",
        "++ Effective Percent   : 79.2", "++ File C:\\UP\\B.REP", "++ Upload Cancelled."},
       {"upload,Ymodem,C:\\UP\\A.REP,190,79.2,done", "upload,Ymodem,C:\\UP\\B.REP,,,cancelled"}},
      {"a download after a batch ends the batch",
       {"Download Protocol : Zmodem", "++ File A.ZIP", "++ Chars Per Second    : 10", "Download File B.ZIP",
        "++ Protocol : Xmodem", "++ File C.ZIP"},
       {"download,Zmodem,A.ZIP,10,,unknown", "download,Xmodem,B.ZIP,,,unknown"}},
      {"an abort ends the batch",
       {"Batch Download Protocol : Ymodem", "++ Filename A.ZIP", "++ Download Aborted.", "++ Filename B.ZIP"},
       {"download,Ymodem,A.ZIP,,,aborted"}},
      {"no file chosen, and lines of no file",
       {"Upload File ", "++ Chars Per Second    : 1", "++ File X"},
       {}},
  };
  for (const auto& c : cases) {
    // The name is printed on a mismatch, and the loop goes on to the remaining cases.
    EXPECT_EQ(FilesOf(c.Lines), c.Files) << c.Name;
  }
}

// Near misses for each stage of the filter: the empty text returns before its first character is
// read, "Online" fails on its first letter, "Download" is shorter than the prefixes it resembles,
// and "++ Comm Speed" passes the "++ " test but matches no transfer text. "++ Files" has an "s"
// where "++ File " needs its space.
TEST(Transfers, OnlyTransferTextsAreTaken) {
  for (const char* text : {"Online", "Elapsed Online 00:10:00", "++ Comm Speed   : 2400-N81",
                           "Connected With  : BBS", "++ Phone Number : 555", "Download", "++ Files", ""}) {
    EXPECT_FALSE(IsTransferText(text)) << text;
  }
}

}  // namespace
}  // namespace foncal
