#include "platform/packed_file.h"

#include <cassert>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "text/file_kind.h"
#include "text/strings.h"

#if FONCAL_UNPACKS
#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <array>

#include "platform/platform.h"
#endif

namespace foncal {

#if FONCAL_UNPACKS

namespace {

// libarchive, and zlib for the CRC-32 of a gzip file, are loaded when the first packed log is met, not
// linked: they bring a dozen libraries more (libxml2 and ICU among them), which would cost every run
// megabytes of memory and milliseconds of start-up for a log that is nearly never packed.
// clang-format off
#define FONCAL_PACKED_FUNCTIONS(X) \
  X(archive_read_new) \
  X(archive_read_support_filter_gzip) \
  X(archive_read_support_filter_bzip2) \
  X(archive_read_support_filter_xz) \
  X(archive_read_support_filter_lzma) \
  X(archive_read_support_filter_zstd) \
  X(archive_read_support_filter_compress) \
  X(archive_read_support_format_zip) \
  X(archive_read_support_format_lha) \
  X(archive_read_support_format_tar) \
  X(archive_read_support_format_raw) \
  X(archive_read_open) \
  X(archive_read_free) \
  X(archive_read_next_header) \
  X(archive_error_string) \
  X(archive_set_error) \
  X(archive_filter_code) \
  X(archive_format) \
  X(archive_entry_pathname) \
  X(archive_entry_filetype) \
  X(archive_read_data)
// clang-format on

struct PackedLibrary {
  bool Loaded = false;
#define FONCAL_MEMBER(name) decltype(&::name) name = nullptr;
  FONCAL_PACKED_FUNCTIONS(FONCAL_MEMBER)
#undef FONCAL_MEMBER
  decltype(&::crc32) crc32 = nullptr;
};

const PackedLibrary& Lib() {
  static const PackedLibrary library = [] {
    PackedLibrary loaded;
    void* archive = ::dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    void* zlib = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    if (archive == nullptr || zlib == nullptr) {
      return loaded;
    }
    bool all = true;
#define FONCAL_LOAD(name)                                                     \
  loaded.name = reinterpret_cast<decltype(&::name)>(::dlsym(archive, #name)); \
  all = all && loaded.name != nullptr;
    FONCAL_PACKED_FUNCTIONS(FONCAL_LOAD)
#undef FONCAL_LOAD
    loaded.crc32 = reinterpret_cast<decltype(&::crc32)>(::dlsym(zlib, "crc32"));
    loaded.Loaded = all && loaded.crc32 != nullptr;
    return loaded;
  }();
  return library;
}

constexpr std::size_t kPackedChunk = 64 * 1024;
constexpr std::string_view kLogMember = "QMODEM.LOG";
constexpr std::size_t kMembersNamed = 20;  // the most members a message lists
constexpr std::size_t kHeadBytes = 16;     // enough for every signature

}  // namespace

struct Unpacker {
  PackedSource Source;
  std::int64_t Next = -1;      // a regular file: the offset of the next bytes
  std::size_t FirstTaken = 0;  // a pipe: how much of Source.First was handed on
  bool Spooling = false;       // a pipe: keep every byte handed on, to read the archive again
  std::string Spool;           // and those bytes
  bool FromSpool = false;      // read again from the bytes kept
  std::unique_ptr<char[]> Chunk = std::make_unique<char[]>(kPackedChunk);
  archive* Archive = nullptr;
  std::string What;  // WhatWasUnpacked
  // The first and the last packed bytes handed on: the signature names the compression of a file too
  // damaged for libarchive to tell it; a gzip file ends in the CRC-32 and the size of its text, which
  // libarchive does not check, so the unpacked text is checked against them here.
  std::string Signature;
  std::array<char, 8> Tail{};
  std::size_t TailBytes = 0;
  bool CheckGzip = false;
  uLong Crc = 0;  // the CRC-32 of no bytes
  std::uint64_t Unpacked = 0;
};

namespace {

Failure Damaged(const Unpacker& unpacker, const std::string& what) {
  Failure failure = FileCannotBeRead(unpacker.Source.Name, unpacker.Source.ErrorName);
  const char* reason = unpacker.Archive != nullptr ? Lib().archive_error_string(unpacker.Archive) : nullptr;
  failure.Detail = unpacker.Source.ErrorName + ": " + what + " is damaged" +
                   (reason != nullptr ? std::string(": ") + reason : std::string());
  return failure;
}

Failure NoMemberToRead(const Unpacker& unpacker, const std::string& detail) {
  Failure failure = FileCannotBeRead(unpacker.Source.Name, unpacker.Source.ErrorName);
  failure.Detail = detail;
  return failure;
}

void KeepSignatureAndTail(Unpacker& unpacker, std::string_view bytes) {
  if (unpacker.Signature.size() < kHeadBytes) {
    unpacker.Signature.append(bytes.substr(0, kHeadBytes - unpacker.Signature.size()));
  }
  for (const char byte : bytes.substr(bytes.size() - std::min(bytes.size(), unpacker.Tail.size()))) {
    std::copy(unpacker.Tail.begin() + 1, unpacker.Tail.end(), unpacker.Tail.begin());
    unpacker.Tail.back() = byte;
    unpacker.TailBytes = std::min(unpacker.TailBytes + 1, unpacker.Tail.size());
  }
}

// The compression the first bytes name, for a file too damaged to be opened: "the gzip file".
std::string PackedByItsSignature(const Unpacker& unpacker) {
  const FileKind kind = KindOfFile(unpacker.Signature);
  const std::string_view name = CompressionName(kind);
  return name.empty() ? "the packed file"
                      : "the " + std::string(name) +
                            (kind == FileKind::Zip || kind == FileKind::Lha ? " archive" : " file");
}

std::uint32_t LittleWord(const char* bytes) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) {
    word = (word << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return word;
}

// libarchive's reader of the packed bytes: the next chunk of them, 0 at their end, -1 on a read error.
la_ssize_t ReadPackedBytes(archive* packed, void* data, const void** buffer) {
  Unpacker& unpacker = *static_cast<Unpacker*>(data);
  if (unpacker.FromSpool) {
    *buffer = unpacker.Spool.data() + unpacker.FirstTaken;
    const std::size_t left = unpacker.Spool.size() - unpacker.FirstTaken;
    unpacker.FirstTaken = unpacker.Spool.size();
    return static_cast<la_ssize_t>(left);
  }
  long got = 0;
  if (unpacker.FirstTaken < unpacker.Source.First.size()) {
    *buffer = unpacker.Source.First.data() + unpacker.FirstTaken;
    got = static_cast<long>(unpacker.Source.First.size() - unpacker.FirstTaken);
    unpacker.FirstTaken = unpacker.Source.First.size();
  } else {
    got = unpacker.Next >= 0
              ? ReadBytesAt(unpacker.Source.Fd, unpacker.Chunk.get(), kPackedChunk, unpacker.Next)
              : ReadBytes(unpacker.Source.Fd, unpacker.Chunk.get(), kPackedChunk);
    if (got < 0) {
      Lib().archive_set_error(packed, -1, "the file cannot be read");
      return -1;
    }
    *buffer = unpacker.Chunk.get();
    if (unpacker.Next >= 0) {
      unpacker.Next += got;
    }
  }
  if (unpacker.Spooling) {
    unpacker.Spool.append(static_cast<const char*>(*buffer), static_cast<std::size_t>(got));
  }
  KeepSignatureAndTail(unpacker, {static_cast<const char*>(*buffer), static_cast<std::size_t>(got)});
  return got;
}

// Opens the packed bytes from their start, for the formats a log is kept in and no other: no filter that
// would run an outside program, no format a log's text could be taken for.
void OpenPacked(Unpacker& unpacker) {
  assert(unpacker.Archive == nullptr);
  unpacker.Archive = Lib().archive_read_new();
  if (unpacker.Archive == nullptr) {
    throw Damaged(unpacker, "the packed file");  // no memory: as unreadable as a damaged one
  }
  Lib().archive_read_support_filter_gzip(unpacker.Archive);
  Lib().archive_read_support_filter_bzip2(unpacker.Archive);
  Lib().archive_read_support_filter_xz(unpacker.Archive);
  Lib().archive_read_support_filter_lzma(unpacker.Archive);
  Lib().archive_read_support_filter_zstd(unpacker.Archive);
  Lib().archive_read_support_filter_compress(unpacker.Archive);
  Lib().archive_read_support_format_zip(unpacker.Archive);
  Lib().archive_read_support_format_lha(unpacker.Archive);
  Lib().archive_read_support_format_tar(unpacker.Archive);
  Lib().archive_read_support_format_raw(unpacker.Archive);  // a single file, compressed
  if (Lib().archive_read_open(unpacker.Archive, &unpacker, nullptr, ReadPackedBytes, nullptr) != ARCHIVE_OK) {
    throw Damaged(unpacker, PackedByItsSignature(unpacker));
  }
}

void ClosePacked(Unpacker& unpacker) {
  if (unpacker.Archive != nullptr) {
    Lib().archive_read_free(unpacker.Archive);
    unpacker.Archive = nullptr;
  }
}

// The next member's header; false after the last one.
bool NextMember(Unpacker& unpacker, archive_entry*& entry, const std::string& what) {
  const int status = Lib().archive_read_next_header(unpacker.Archive, &entry);
  if (status == ARCHIVE_EOF) {
    return false;
  }
  if (status != ARCHIVE_OK) {
    throw Damaged(unpacker, what);
  }
  return true;
}

// The compression of the packed bytes, by the name of its program; empty for none.
std::string CompressionOf(archive* packed) {
  switch (Lib().archive_filter_code(packed, 0)) {
    case ARCHIVE_FILTER_GZIP:
      return "gzip";
    case ARCHIVE_FILTER_BZIP2:
      return "bzip2";
    case ARCHIVE_FILTER_XZ:
      return "xz";
    case ARCHIVE_FILTER_LZMA:
      return "lzma";
    case ARCHIVE_FILTER_ZSTD:
      return "zstd";
    case ARCHIVE_FILTER_COMPRESS:
      return "compress";
    default:
      return {};
  }
}

// An archive as the messages name it: "a zip archive", "a tar archive, compressed with xz,".
std::string ArchiveName(archive* packed, const std::string& compression) {
  const int format = Lib().archive_format(packed) & ARCHIVE_FORMAT_BASE_MASK;
  const std::string name = format == ARCHIVE_FORMAT_ZIP   ? "a zip archive"
                           : format == ARCHIVE_FORMAT_LHA ? "an LHA archive"
                           : format == ARCHIVE_FORMAT_TAR ? "a tar archive"
                                                          : "an archive";
  return compression.empty() ? name : name + ", compressed with " + compression + ",";
}

std::string MemberPath(archive_entry* entry) {
  const char* path = Lib().archive_entry_pathname(entry);
  return path != nullptr ? std::string(path) : std::string();
}

// A member's name alone, without the folders its path names.
std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string MemberList(const std::vector<std::string>& members) {
  std::string list;
  for (std::size_t i = 0; i < members.size() && i < kMembersNamed; ++i) {
    list += (i == 0 ? "" : ", ") + members[i];
  }
  if (members.size() > kMembersNamed) {
    list += " and " + std::to_string(members.size() - kMembersNamed) + " more";
  }
  return list;
}

// Which of an archive's files to read, by its number among them: the one asked for, else QMODEM.LOG, else
// the only one.
std::size_t ChooseMember(const Unpacker& unpacker, const std::vector<std::string>& members,
                         const std::string& archive_name) {
  const std::string& asked = unpacker.Source.Member;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const bool chosen =
        asked.empty() ? SameIgnoringCase(BaseName(members[i]), kLogMember)
                      : SameIgnoringCase(members[i], asked) || SameIgnoringCase(BaseName(members[i]), asked);
    if (chosen) {
      return i;
    }
  }
  const std::string& name = unpacker.Source.ErrorName;
  if (members.empty()) {
    throw NoMemberToRead(unpacker, name + " is " + archive_name + " that holds no file");
  }
  if (!asked.empty()) {
    throw NoMemberToRead(unpacker,
                         name + " holds no member " + asked + ": its files are " + MemberList(members));
  }
  if (members.size() > 1) {
    throw NoMemberToRead(unpacker, name + " is " + archive_name + " of " + std::to_string(members.size()) +
                                       " files and none is QMODEM.LOG: --member=NAME reads one of them: " +
                                       MemberList(members));
  }
  return 0;
}

}  // namespace

void UnpackerDeleter::operator()(Unpacker* unpacker) const {
  ClosePacked(*unpacker);
  delete unpacker;
}

bool CanUnpack() {
  return Lib().Loaded;
}

std::string WhyNoUnpacking() {
  return "libarchive.so.13 (Debian: libarchive13), which reads it, could not be loaded";
}

UnpackerHandle StartUnpacking(PackedSource source) {
  UnpackerHandle unpacker(new Unpacker);
  unpacker->Next = source.Offset;
  unpacker->Spooling = source.Offset < 0;
  unpacker->Source = std::move(source);
  OpenPacked(*unpacker);
  archive_entry* entry = nullptr;
  // The first header read tells the compression and the format.
  const int first = Lib().archive_read_next_header(unpacker->Archive, &entry);
  const std::string filter = CompressionOf(unpacker->Archive);
  const bool single = Lib().archive_format(unpacker->Archive) == ARCHIVE_FORMAT_RAW;
  if ((first != ARCHIVE_OK && first != ARCHIVE_EOF) || (single && filter.empty())) {
    // Not even its compression could be read: cut short right after its signature, or worse.
    throw Damaged(*unpacker, PackedByItsSignature(*unpacker));
  }
  if (single && first == ARCHIVE_OK) {
    // One file, compressed: read as it comes.
    unpacker->Spooling = false;
    unpacker->Spool.clear();
    unpacker->What = "the " + filter + " file";
    unpacker->CheckGzip = filter == "gzip";
    return unpacker;
  }
  // An archive: its list of files, then the archive once more, up to the file chosen.
  const std::string archive_name = ArchiveName(unpacker->Archive, filter);
  std::vector<std::string> members;
  for (bool more = first == ARCHIVE_OK; more; more = NextMember(*unpacker, entry, archive_name)) {
    if (Lib().archive_entry_filetype(entry) == AE_IFREG) {
      members.push_back(MemberPath(entry));
    }
  }
  const std::size_t chosen = ChooseMember(*unpacker, members, archive_name);
  ClosePacked(*unpacker);
  unpacker->Spooling = false;
  unpacker->FromSpool = unpacker->Next < 0;
  unpacker->FirstTaken = 0;
  unpacker->Next = unpacker->Source.Offset;
  OpenPacked(*unpacker);
  std::size_t file = 0;
  for (;;) {
    if (!NextMember(*unpacker, entry, archive_name)) {
      throw Damaged(*unpacker, archive_name);  // read twice, it changed
    }
    if (Lib().archive_entry_filetype(entry) == AE_IFREG && file++ == chosen) {
      break;
    }
  }
  unpacker->What = "the member " + members[chosen] + " of " + archive_name;
  return unpacker;
}

std::size_t ReadUnpacked(Unpacker& unpacker, char* into, std::size_t size) {
  const la_ssize_t got = Lib().archive_read_data(unpacker.Archive, into, size);
  if (got < 0) {
    throw Damaged(unpacker, WhatWasUnpacked(unpacker));
  }
  if (unpacker.CheckGzip && got > 0) {
    unpacker.Crc = Lib().crc32(unpacker.Crc, reinterpret_cast<const Bytef*>(into), static_cast<uInt>(got));
    unpacker.Unpacked += static_cast<std::uint64_t>(got);
  }
  // At the end of one gzip member, its CRC-32 checked where its size shows it the whole text; gzip files
  // joined into one end in the last one's, and are not checked.
  if (unpacker.CheckGzip && got == 0 && unpacker.TailBytes == unpacker.Tail.size() &&
      LittleWord(unpacker.Tail.data() + 4) == static_cast<std::uint32_t>(unpacker.Unpacked) &&
      LittleWord(unpacker.Tail.data()) != static_cast<std::uint32_t>(unpacker.Crc)) {
    unpacker.CheckGzip = false;
    Lib().archive_set_error(unpacker.Archive, -1, "its text does not match its CRC-32");
    throw Damaged(unpacker, WhatWasUnpacked(unpacker));
  }
  return static_cast<std::size_t>(got);
}

std::string WhatWasUnpacked(const Unpacker& unpacker) {
  return unpacker.What;
}

#else  // no libarchive: nothing is unpacked

struct Unpacker {};

void UnpackerDeleter::operator()(Unpacker* unpacker) const {
  delete unpacker;
}

bool CanUnpack() {
  return false;
}

std::string WhyNoUnpacking() {
  return "this program reads no packed log on Windows";
}

UnpackerHandle StartUnpacking(PackedSource /*source*/) {
  return nullptr;
}

std::size_t ReadUnpacked(Unpacker& /*unpacker*/, char* /*into*/, std::size_t /*size*/) {
  return 0;
}

std::string WhatWasUnpacked(const Unpacker& /*unpacker*/) {
  return {};
}

#endif

bool LooksPacked(std::string_view first_bytes) {
  const FileKind kind = KindOfFile(first_bytes);
  return kind != FileKind::Text && kind != FileKind::Binary && CanUnpack();  // the library loaded only then
}

}  // namespace foncal
