/*
 * Packs small texts in several formats, writes each to a temporary file and reads it back through
 * the unpacker, comparing one string per case. That string is either the unpacked text followed by
 * the unpacker's own description, or the detail of the failure that ended the run. Both tests go
 * through the same helper and run each case twice, at offsets and in turn, so the two ways of
 * reading must agree.
 */
#include "platform/packed_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/packing.h"

namespace foncal {
namespace {

using testing_support::Archived;
using testing_support::Compressed;
using testing_support::LhaArchive;
using testing_support::Members;
using testing_support::TempDir;

// The text a packed file holds, read through the unpacker: at offsets, as a file by name is read, or in
// turn with its first bytes read already, as a pipe is read. A run-ending failure comes back as its detail.
std::string Unpacked(const std::string& packed, const std::string& member, bool as_pipe) {
  TempDir dir;
  dir.Write("packed", packed);
  int error = 0;
  const int fd = OpenForReading(dir.File("packed"), error);
  EXPECT_GE(fd, 0);
  PackedSource source;
  source.Fd = fd;
  source.Member = member;
  // Gzip and zstd inputs get this name too, though the file on disk is called "packed", so the
  // expected messages begin with OLD.ZIP whatever the format.
  source.Name = source.ErrorName = "OLD.ZIP";
  if (as_pipe) {
    // An input may be shorter than ten bytes: the two-byte signature case puts 2 bytes here and
    // leaves nothing in the descriptor, while the gzip cut to 12 leaves 2 to read.
    source.First.resize(std::min<std::size_t>(packed.size(), 10));
    // This read moves the descriptor past the bytes kept in First. Offset stays at -1, so the
    // unpacker has to join First to what follows.
    EXPECT_EQ(ReadBytes(fd, source.First.data(), source.First.size()),
              static_cast<long>(source.First.size()));
  } else {
    source.Offset = 0;
  }
  std::string text;
  // Damage may show on opening or only after some chunks, so both calls stand inside the try. The
  // handle is also destroyed in this block, before the descriptor is closed.
  try {
    UnpackerHandle unpacker = StartUnpacking(source);
    char chunk[4096];
    while (const std::size_t got = ReadUnpacked(*unpacker, chunk, sizeof chunk)) {
      text.append(chunk, got);
    }
    text += " | " + WhatWasUnpacked(*unpacker);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.ExitCode, 1);
    EXPECT_EQ(failure.Line, "The File \"OLD.ZIP\" cannot be read.");
    // Assignment drops any text read before the damage, so a failure never compares equal to
    // partial output.
    text = failure.Detail;
  }
  CloseFile(fd);
  return text;
}

TEST(Unpacking, TheMemberChosenOfAnArchive) {
  if (!CanUnpack()) {
    GTEST_SKIP() << "this build reads no packed file";
  }
  // Neither name is QMODEM.LOG, so without a member asked for there is nothing to choose by
  // default.
  const Members two = {{"A.LOG", "first\r\n"}, {"logs/b.log", "second\r\n"}};
  const struct {
    const char* Name;
    std::string Packed;
    std::string Member;
    std::string Text;
  } cases[] = {
      {"gzip", Compressed("gzip", "calls\r\n"), "", "calls\r\n | the gzip file"},
      {"zstd", Compressed("zstd", "calls\r\n"), "", "calls\r\n | the zstd file"},
      {"compress", Compressed("compress", "calls\r\n"), "", "calls\r\n | the compress file"},
      {"QMODEM.LOG in a folder, any case",
       Archived("zip", {{"README.TXT", "read me"}, {"bbs/Qmodem.Log", "calls\r\n"}, {"X", "x"}}), "",
       "calls\r\n | the member bbs/Qmodem.Log of a zip archive"},
      {"the only file", Archived("zip", {{"OLD.LOG", "calls\r\n"}}), "",
       "calls\r\n | the member OLD.LOG of a zip archive"},
      {"a tar compressed", Archived("ustar", {{"qmodem.log", "calls\r\n"}}, "xz"), "",
       "calls\r\n | the member qmodem.log of a tar archive, compressed with xz,"},
      {"an LHA archive", LhaArchive({{"NOTES.TXT", "n"}, {"QMODEM.LOG", "calls\r\n"}}), "",
       "calls\r\n | the member QMODEM.LOG of an LHA archive"},
      {"several, none QMODEM.LOG", Archived("zip", two), "",
       "OLD.ZIP is a zip archive of 2 files and none is QMODEM.LOG: --member=NAME reads one of them: A.LOG, "
       "logs/b.log"},
      {"--member by its path", Archived("zip", two), "LOGS/B.LOG",
       "second\r\n | the member logs/b.log of a zip archive"},
      {"--member by its name", Archived("zip", two), "b.log",
       "second\r\n | the member logs/b.log of a zip archive"},
      {"--member over QMODEM.LOG", Archived("zip", {{"QMODEM.LOG", "q"}, {"OLD.LOG", "old"}}), "old.log",
       "old | the member OLD.LOG of a zip archive"},
      {"--member not there", Archived("zip", two), "C.LOG",
       "OLD.ZIP holds no member C.LOG: its files are A.LOG, logs/b.log"},
      {"no file", Archived("zip", {}), "", "OLD.ZIP is a zip archive that holds no file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unpacked(c.Packed, c.Member, false), c.Text) << c.Name;
    EXPECT_EQ(Unpacked(c.Packed, c.Member, true), c.Text) << c.Name << ", through a pipe";
  }
}

TEST(Unpacking, DamagedBytesEndTheRun) {
  if (!CanUnpack()) {
    GTEST_SKIP() << "this build reads no packed file";
  }
  std::string text;
  // The product wraps at 32 bits, the shift keeps its top five bits (0 to 31) and the remainder
  // folds them into a to z: i = 1 gives 19, a "t". The text is the same on every run.
  for (unsigned i = 0; text.size() < 100000; ++i) {  // text that packs to some 60 KB
    text += static_cast<char>('a' + (i * 2654435761u >> 27) % 26);
  }
  const std::string gzip = Compressed("gzip", text);
  std::string zip = Archived("zip", {{"QMODEM.LOG", text}});
  // XOR with a nonzero mask is certain to change the byte, and the middle lies far from the
  // headers at either end.
  zip[zip.size() / 2] ^= 0x55;  // a byte of the deflated data
  // A gzip stream ends in a four-byte checksum and a four-byte length; the checksum case replaces
  // the first and keeps the second.
  const struct {
    const char* Name;
    std::string Packed;
    std::string Detail;
  } cases[] = {
      {"gzip cut short", gzip.substr(0, gzip.size() / 2), "OLD.ZIP: the gzip file is damaged: "},
      {"gzip cut after its header", gzip.substr(0, 12), "OLD.ZIP: the gzip file is damaged"},
      {"gzip with its checksum changed",
       gzip.substr(0, gzip.size() - 8) + std::string(4, '\x01') + gzip.substr(gzip.size() - 4),
       "OLD.ZIP: the gzip file is damaged: "},
      {"a zip member's data changed", zip, "OLD.ZIP: the member QMODEM.LOG of a zip archive is damaged: "},
      {"no more than a signature", std::string("\x1F\x8B", 2), "OLD.ZIP: the gzip file is damaged"},
      {"a zstd signature and noise", std::string("\x28\xB5\x2F\xFD", 4) + text,
       "OLD.ZIP: the zstd file is damaged"},
  };
  for (const auto& c : cases) {
    for (const bool as_pipe : {false, true}) {
      // Only the beginning is compared, since libarchive's reason follows it.
      EXPECT_EQ(Unpacked(c.Packed, "", as_pipe).substr(0, c.Detail.size()), c.Detail) << c.Name << as_pipe;
    }
  }
}

}  // namespace
}  // namespace foncal
