// A log kept compressed or in an archive, read as the text it packs.
//
// Old logs live packed: QMODEM.LOG.gz after a logrotate, QMODEM.LOG.xz or .zst from a backup, QMODEM.ZIP or
// QMODEM.LZH from a BBS's file area or a backup disk. A packed file is told by its first bytes, never by its
// name, and read through libarchive, which reads every one of these formats: gzip, bzip2, xz, zstd and
// compress (.Z) around a single file, and the ZIP, LHA and tar archives around several.
//
// An archive holds members: the one read is the one named by --member (its path as the archive holds it,
// or its name alone, in any letter case), else the one named QMODEM.LOG in any letter case and any folder,
// else the archive's only file; with several and none of these the run ends, naming the members. Choosing
// means reading the archive's list first and then the archive again: a file by name is read again at its
// offsets; an archive through a pipe is kept in memory as it comes, for a pipe cannot be read twice (the
// compressed size, a tenth of the log's). A single compressed file needs no choice and is read once, as it
// comes, in constant memory.
//
// A packed file ends the run when its bytes are damaged (a checksum that fails, a stream cut short), as
// "cannot be read", with libarchive's reason on standard error. Where the build has no libarchive (the
// Windows program), nothing is unpacked: the file is read as it is, and the reading says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace foncal {

// Whether this build unpacks compressed logs and archives: the Windows program does not, nor one whose
// system lacks libarchive (loaded when the first packed file is met); and why not, for the notes.
bool CanUnpack();
std::string WhyNoUnpacking();

// Whether the first bytes are those of a packed file this build unpacks.
bool LooksPacked(std::string_view first_bytes);

struct Unpacker;
struct UnpackerDeleter {
  void operator()(Unpacker* unpacker) const;
};
using UnpackerHandle = std::unique_ptr<Unpacker, UnpackerDeleter>;

// Where a packed file's bytes come from: a regular file read at offsets from `Offset`, or, for an Offset
// of -1, a pipe or device read in turn, whose bytes `First` were read from it already.
struct PackedSource {
  int Fd = -1;
  std::int64_t Offset = -1;
  std::string First;
  std::string Member;     // the member asked for, or empty
  std::string Name;       // as the messages name the file
  std::string ErrorName;  // as standard error names it
};

// Opens the packed file and finds the text to read in it. A damaged file, or an archive with no member to
// take, ends the run (a Failure).
UnpackerHandle StartUnpacking(PackedSource source);

// Reads up to `size` bytes of the packed text: the count, 0 at its end. Damaged bytes end the run.
std::size_t ReadUnpacked(Unpacker& unpacker, char* into, std::size_t size);

// What was unpacked, for a note: "the gzip file", "the member LOGS/QMODEM.LOG of the zip archive".
std::string WhatWasUnpacked(const Unpacker& unpacker);

}  // namespace foncal
