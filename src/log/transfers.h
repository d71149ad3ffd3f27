// The files a call brought: the transfers QModem logs within a call, read off their lines.
//
// QModem 4.51 logs each transfer from the text column, as its protocol modules write it:
//
//   Download File C:\QM\DL\NEWS.ZIP          an Xmodem download: the file first,
//   ++ Protocol : Xmodem CRC                 then its protocol (Xmodem, Xmodem CRC, Xmodem Relaxed,
//                                            Xmodem-1K, Xmodem-1K/G)
//   Batch Download Protocol : Ymodem         a Ymodem (or Ymodem/G) batch download: the protocol first,
//   ++ Filename C:\QM\DL\DOOR.ZIP            then each file
//   Download Protocol : Zmodem               a Zmodem batch download,
//   ++ File C:\QM\DL\MAIL.QWK                then each file
//   Upload File C:\QM\UP\REPLY.REP           an Xmodem upload: the file, then "++ Protocol : ..."
//   ++ Protocol : Ymodem                     a batch upload (Ymodem, Ymodem/G, Zmodem): the protocol,
//   ++ File C:\QM\UP\REPLY.REP               then each file
//
// and after each file, once it went through, its speed and efficiency:
//
//   ++ Chars Per Second    : 1650
//   ++ Effective Percent   : 68.8
//
// with the counts of block errors before them ("++ Time Out errors     : 2"). A download that fails ends in
// "++ Download Aborted.", an upload in "++ Upload Cancelled.". Three things of QModem's own logging decide
// what a file's outcome can be:
// - An X- and Ymodem file's speed is logged only after its end of file was acknowledged: a file with a
//   speed is done.
// - A Zmodem download's speed is logged after each file whatever became of it, and a failed batch logs
//   nothing more: a Zmodem file is done only when the batch went on to another file after it, and that is
//   only so for a file that moved data (a skipped file is logged with speed 0). Its last file is of unknown
//   outcome, unless a line tells it.
// - "++ Transfer Successful." marks the file before it done.
// Byte counts are not logged at all: none are written.
//
// The transfers of a call are gathered as its lines come, only while it is online, and handed on when the
// call is booked, with the BBS it was booked to; those of a call that is not booked are dropped with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charging/bbs_table.h"
#include "text/datetime.h"
#include "text/strings.h"

namespace foncal {

enum class TransferDirection : std::uint8_t { Download, Upload };
enum class TransferOutcome : std::uint8_t { Unknown, Done, Aborted, Cancelled };

// How the data outputs name them.
std::string_view DirectionName(TransferDirection direction);
std::string_view OutcomeName(TransferOutcome outcome);

// A file transferred within a call, as its lines tell it.
struct FileTransfer {
  bool Dated = false;  // its first line's date is a day of the calendar
  PackedDate Date = 0;
  FixedText<10> Time;  // of its first line, HH:MM:SS of a 24-hour clock
  TransferDirection Direction = TransferDirection::Download;
  FixedText<24> Protocol;  // as QModem names it: "Zmodem", "Xmodem CRC"; empty where no line named it
  LineText Path;           // as the log gives it
  bool HasCps = false;     // the speed lines were written
  std::uint32_t Cps = 0;
  FixedText<8> Effective;  // the percentage as written, "68.8"; empty where none was
  TransferOutcome Outcome = TransferOutcome::Unknown;

  friend bool operator==(const FileTransfer&, const FileTransfer&) = default;
};

// The files of the booked calls: each with the slot its call was booked to, kept for the JSON and the page
// (the list of files, --files, is written as the calls are booked instead), and the counts of every slot.
struct BookedFile {
  FileTransfer File;
  std::uint8_t Slot = 0;

  friend bool operator==(const BookedFile&, const BookedFile&) = default;
};

struct FileCounts {
  std::uint64_t Downloads = 0;
  std::uint64_t Uploads = 0;
  std::uint64_t CpsSum = 0;  // of the files whose speed was logged
  std::uint64_t CpsFiles = 0;

  friend bool operator==(const FileCounts&, const FileCounts&) = default;
};

struct FileTally {
  std::vector<BookedFile> Files;
  std::vector<FileCounts> Counts;  // by slot: every slot's, once a file was counted

  friend bool operator==(const FileTally&, const FileTally&) = default;
};

// The list of files (--files): one CSV row per file of a booked call, in log order.
//   date,time,bbs,direction,protocol,file,cps,effective,outcome
//   "1995-03-14","10:20:31","SAMPLE BBS","download","Zmodem","C:\QM\DL\NEWS.ZIP",1650,68.8,"done"
// The date and time are those of the file's first line (the date empty where it is no day of the
// calendar); cps and effective empty where QModem wrote none.
constexpr std::string_view kFileListHeader = "date,time,bbs,direction,protocol,file,cps,effective,outcome";
std::string FileRow(const FileTransfer& file, std::string_view bbs);

// The efficiency as a number for the data, or empty where the log's text is none.
std::string_view EffectiveNumber(const FileTransfer& file);

// A booked file counted under its slot.
inline void CountFile(FileTally& tally, const FileTransfer& file, std::uint8_t slot) {
  tally.Counts.resize(kTableSlots);
  FileCounts& counts = tally.Counts[slot];
  (file.Direction == TransferDirection::Download ? counts.Downloads : counts.Uploads) += 1;
  if (file.HasCps) {
    counts.CpsSum += file.Cps;
    counts.CpsFiles += 1;
  }
}

// Where a call's transfers stand as its lines come.
struct TransferState {
  std::vector<FileTransfer> Files;  // those of the call being gathered, in order
  bool InBatch = false;             // a batch protocol line came: files follow it
  TransferDirection BatchDirection = TransferDirection::Download;
  FixedText<24> BatchProtocol;
  bool ZmodemDownload = false;    // the batch is a Zmodem download, whose files log their speed whatever
  bool AwaitingProtocol = false;  // a "Download File" or "Upload File" came: its protocol line follows
};

// At most this many files a call keeps; a call of more (a script that loops) keeps its first ones.
constexpr std::size_t kMostFilesOfACall = 4096;

// Where a line of the log stands for its transfer: the text from the text column on, and the date and time
// its file row takes (filled in only for the line that starts a file).
struct TransferLine {
  std::string_view Text;
  bool Dated = false;
  PackedDate Date = 0;
  FixedText<10> Time;
};

// Whether the text (from the text column) is a line of a transfer, which TakeTransferLine reads; cheap, for
// every line of the log the call markers do not take.
bool IsTransferText(std::string_view text);

// Whether the text starts a file, so that its date and time are wanted.
bool StartsAFile(const TransferState& state, std::string_view text);

// A transfer line of the call online.
void TakeTransferLine(TransferState& state, const TransferLine& line);

// The call is booked: its files are handed on (to `take`, with each file), their outcomes as far as the log
// tells them (a Zmodem download's last file stays unknown), and the state starts afresh for the next call.
template <class Take>
void EndCallTransfers(TransferState& state, Take&& take) {
  for (const FileTransfer& file : state.Files) {
    take(file);
  }
  std::vector<FileTransfer> files = std::move(state.Files);  // its room kept for the next call's
  files.clear();
  state = {};
  state.Files = std::move(files);
}

}  // namespace foncal
