/*
 * Turns a call's transfer lines, taken one at a time in log order, into one FileTransfer per file
 * inside a TransferState. IsTransferText filters the lines, StartsAFile tells whether a line's
 * date and time are wanted, and TakeTransferLine then changes the state. A file or protocol line
 * sets up what follows; speed, efficiency and outcome lines carry no file name and go to the last
 * file gathered, so the lines must come in order. FileRow writes a gathered file as a CSV row.
 */
#include "log/transfers.h"

#include "text/data_fields.h"

namespace foncal {
namespace {

// The texts of QModem's transfer lines, from the text column, exactly as it writes them.
constexpr std::string_view kDownloadFile = "Download File ";
constexpr std::string_view kUploadFile = "Upload File ";
constexpr std::string_view kDownloadProtocol = "Download Protocol : ";
constexpr std::string_view kBatchDownloadProtocol = "Batch Download Protocol : ";
constexpr std::string_view kProtocol = "++ Protocol : ";
constexpr std::string_view kFilename = "++ Filename ";
// The closing space keeps this apart from "++ Filename ", so neither prefix matches the other's
// lines, whichever is tried first.
constexpr std::string_view kFile = "++ File ";
constexpr std::string_view kCharsPerSecond = "++ Chars Per Second    : ";
constexpr std::string_view kEffectivePercent = "++ Effective Percent   : ";
constexpr std::string_view kDownloadAborted = "++ Download Aborted.";
constexpr std::string_view kUploadCancelled = "++ Upload Cancelled.";
constexpr std::string_view kTransferSuccessful = "++ Transfer Successful.";

FileTransfer* LastFile(TransferState& state) {
  // The pointer goes into the vector, so it holds only until StartFile adds another file.
  return state.Files.empty() ? nullptr : &state.Files.back();
}

void StartFile(TransferState& state, const TransferLine& line, TransferDirection direction,
               std::string_view protocol, std::string_view path) {
  if (state.Files.size() >= kMostFilesOfACall) {
    return;
  }
  FileTransfer file;
  file.Dated = line.Dated;
  file.Date = line.Date;
  file.Time = line.Time;
  file.Direction = direction;
  file.Protocol.Assign(protocol);
  file.Path.Assign(path);
  state.Files.push_back(file);
}

void StartBatch(TransferState& state, TransferDirection direction, std::string_view protocol) {
  state.InBatch = true;
  // The protocol is known now, so a later "++ Protocol : " line opens a batch upload instead of
  // filling in a file.
  state.AwaitingProtocol = false;
  state.BatchDirection = direction;
  state.BatchProtocol.Assign(protocol);
  // A Zmodem upload leaves this false, so its speed line alone marks a file done.
  state.ZmodemDownload = direction == TransferDirection::Download && protocol == "Zmodem";
}

// A Zmodem download went on to another file: the one before it ended whole, where it moved data.
void SettleZmodemFile(TransferState& state) {
  // Has to run before StartFile: the last file is then still the one that ended. With NEWS.ZIP at
  // 1650, the line for DOOR.ZIP makes NEWS.ZIP done; at speed 0 it stays unknown. An outcome
  // already told is kept.
  FileTransfer* file = LastFile(state);
  if (state.ZmodemDownload && file != nullptr && file->Outcome == TransferOutcome::Unknown && file->HasCps &&
      file->Cps > 0) {
    file->Outcome = TransferOutcome::Done;
  }
}

// Reads the leading digits and stops at the first other character: "1650" goes 1, 16, 165, 1650,
// and text without leading digits gives 0.
std::uint32_t CpsOf(std::string_view text) {
  std::uint32_t cps = 0;
  for (const char c : text) {
    // The bound is tested before multiplying: from 100000000 the next step gives at most
    // 1000000009, which still fits 32 bits. Further digits are dropped.
    if (c < '0' || c > '9' || cps > 100000000) {
      break;
    }
    cps = cps * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return cps;
}

}  // namespace

std::string_view DirectionName(TransferDirection direction) {
  return direction == TransferDirection::Download ? "download" : "upload";
}

std::string_view OutcomeName(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::Done:
      return "done";
    case TransferOutcome::Aborted:
      return "aborted";
    case TransferOutcome::Cancelled:
      return "cancelled";
    case TransferOutcome::Unknown:
      break;
  }
  return "unknown";
}

std::string_view EffectiveNumber(const FileTransfer& file) {
  // QModem writes it with one decimal, "68.8": digits and at most one point, nothing else.
  const std::string_view text = file.Effective.View();
  // "68.8" and "70" pass; "", ".5", "5." and "1.2.3" give an empty view. The result is a view, not
  // a copy, so it must not be kept longer than the file.
  const std::size_t point = text.find('.');
  const bool number =
      !text.empty() && text.front() != '.' && text.back() != '.' &&
      text.find_first_not_of("0123456789.") == std::string_view::npos &&
      (point == std::string_view::npos || text.find('.', point + 1) == std::string_view::npos);
  return number ? text : std::string_view{};
}

std::string FileRow(const FileTransfer& file, std::string_view bbs) {
  // The columns follow kFileListHeader in order. Speed and efficiency go in without CsvText, as
  // bare numbers, which is why the efficiency passes through EffectiveNumber first.
  return CsvText(file.Dated ? IsoDateText(file.Date) : std::string()) + "," + CsvText(file.Time.View()) +
         "," + CsvText(bbs) + "," + CsvText(DirectionName(file.Direction)) + "," +
         CsvText(file.Protocol.View()) + "," + CsvText(file.Path.View()) + "," +
         (file.HasCps ? std::to_string(file.Cps) : std::string()) + "," + std::string(EffectiveNumber(file)) +
         "," + CsvText(OutcomeName(file.Outcome));
}

bool IsTransferText(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  // The first character rules out most other lines with a single test. A prefix added to
  // TakeTransferLine must be added here too, or its lines are filtered out.
  switch (text[0]) {
    case 'D':
      return text.starts_with(kDownloadFile) || text.starts_with(kDownloadProtocol);
    case 'U':
      return text.starts_with(kUploadFile);
    case 'B':
      return text.starts_with(kBatchDownloadProtocol);
    case '+':
      return text.starts_with("++ ") &&
             (text.starts_with(kProtocol) || text.starts_with(kFilename) || text.starts_with(kFile) ||
              text.starts_with(kCharsPerSecond) || text.starts_with(kEffectivePercent) ||
              text.starts_with(kDownloadAborted) || text.starts_with(kUploadCancelled) ||
              text.starts_with(kTransferSuccessful));
    default:
      return false;
  }
}

bool StartsAFile(const TransferState& state, std::string_view text) {
  // A bare "Upload File " ends in the prefix's own space: no file was chosen, so no date is
  // wanted.
  return ((text.starts_with(kDownloadFile) || text.starts_with(kUploadFile)) && !text.ends_with(' ')) ||
         (state.InBatch && (text.starts_with(kFilename) || text.starts_with(kFile)));
}

void TakeTransferLine(TransferState& state, const TransferLine& line) {
  const std::string_view text = line.Text;
  // Taken before the line has any effect, so it is the file before this one; it is not used once
  // StartFile has run.
  FileTransfer* last = LastFile(state);
  if (text.starts_with(kDownloadFile) || text.starts_with(kUploadFile)) {
    const bool download = text.starts_with(kDownloadFile);
    const std::string_view path = text.substr((download ? kDownloadFile : kUploadFile).size());
    if (path.empty()) {
      return;  // QModem logs the line before it knows that no file was chosen
    }
    // A file named this way stands alone, so "++ File " lines after it add nothing until a
    // protocol line opens a batch.
    state.InBatch = false;
    StartFile(state, line, download ? TransferDirection::Download : TransferDirection::Upload, {}, path);
    state.AwaitingProtocol = true;
  } else if (text.starts_with(kProtocol)) {
    const std::string_view protocol = text.substr(kProtocol.size());
    // The same text has two meanings: after "Download File X.ZIP" it names that file's protocol,
    // otherwise it opens a batch upload.
    if (state.AwaitingProtocol && last != nullptr && last->Protocol.Empty()) {
      last->Protocol.Assign(protocol);
      state.AwaitingProtocol = false;
    } else {
      StartBatch(state, TransferDirection::Upload, protocol);  // a batch upload names its protocol first
    }
  } else if (text.starts_with(kBatchDownloadProtocol)) {
    StartBatch(state, TransferDirection::Download, text.substr(kBatchDownloadProtocol.size()));
  } else if (text.starts_with(kDownloadProtocol)) {
    StartBatch(state, TransferDirection::Download, text.substr(kDownloadProtocol.size()));
  } else if (text.starts_with(kFilename) || text.starts_with(kFile)) {
    if (state.InBatch) {
      SettleZmodemFile(state);
      const std::size_t at = text.starts_with(kFilename) ? kFilename.size() : kFile.size();
      StartFile(state, line, state.BatchDirection, state.BatchProtocol.View(), text.substr(at));
    }
  } else if (last == nullptr) {
    return;  // the rest tells of a file, and none was named
  } else if (text.starts_with(kCharsPerSecond)) {
    // Tells a logged speed of 0 from no speed line at all.
    last->HasCps = true;
    last->Cps = CpsOf(text.substr(kCharsPerSecond.size()));
    // An X- or Ymodem file logs its speed only once its end was acknowledged; a Zmodem download whatever.
    if (!state.ZmodemDownload && last->Outcome == TransferOutcome::Unknown) {
      last->Outcome = TransferOutcome::Done;
    }
  } else if (text.starts_with(kEffectivePercent)) {
    last->Effective.Assign(text.substr(kEffectivePercent.size()));
  } else if (text.starts_with(kDownloadAborted)) {
    last->Outcome = TransferOutcome::Aborted;
    // Later file lines are ignored until another protocol line opens a batch.
    state.InBatch = false;
  } else if (text.starts_with(kUploadCancelled)) {
    last->Outcome = TransferOutcome::Cancelled;
    state.InBatch = false;
  } else if (text.starts_with(kTransferSuccessful)) {
    // InBatch is left alone here, so a batch can go on to its next file.
    last->Outcome = TransferOutcome::Done;
  }
}

}  // namespace foncal
