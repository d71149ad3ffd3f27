/*
 * Tells a file's kind from its first bytes and supplies the shell text for reading a compressed
 * one. One constant table serves both directions: KindOfFile scans it by signature, the name and
 * command lookups by kind. Control bytes are counted only when no row matches, so a signature
 * outranks the text test.
 */
#include "text/file_kind.h"

#include <array>

namespace foncal {
namespace {

// Each compressed kind by the bytes its files start with, its name, and the command that writes its text.
struct Signature {
  // A signature containing a NUL, as xz's does, needs an explicit length: a view made from a bare
  // literal ends at the first NUL.
  std::string_view Bytes;
  std::size_t At;  // where in the file they stand
  FileKind Kind;
  std::string_view Name;
  std::string_view Command;
};

// An LHA archive starts with its first member's header: its size and checksum, then the method, as
// "-lh5-".
constexpr std::array<Signature, 9> kSignatures = {{
    {std::string_view("\x1F\x8B", 2), 0, FileKind::Gzip, "gzip", "zcat"},
    {"BZh", 0, FileKind::Bzip2, "bzip2", "bzcat"},
    {std::string_view("\xFD"
                      "7zXZ\x00",
                      6),
     0, FileKind::Xz, "xz", "xzcat"},
    {"\x28\xB5\x2F\xFD", 0, FileKind::Zstd, "zstd", "zstdcat"},
    {std::string_view("\x1F\x9D", 2), 0, FileKind::Compress, "compress", "zcat"},
    {"PK\x03\x04", 0, FileKind::Zip, "zip", "unzip -p"},
    {"PK\x05\x06", 0, FileKind::Zip, "zip", "unzip -p"},  // an archive with no member
    {"-lh", 2, FileKind::Lha, "LHA", "lha pq"},
    {"-lz", 2, FileKind::Lha, "LHA", "lha pq"},
}};

// The first row of a kind answers for it, so rows sharing a kind must agree in name and command.
// Null for Text and Binary, which have no row.
const Signature* SignatureOf(FileKind kind) {
  for (const Signature& signature : kSignatures) {
    if (signature.Kind == kind) {
      return &signature;
    }
  }
  return nullptr;
}

// Takes an unsigned byte so that 0x80 and above count as text; as negative chars they would fail
// the first comparison.
bool IsTextByte(unsigned char byte) {
  return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == 0x1A ||
         byte == 0x1B;
}

}  // namespace

FileKind KindOfFile(std::string_view first_bytes) {
  for (const Signature& signature : kSignatures) {
    // The size test must come first, as substr throws for a start past the end. In LHA's "-lh5-"
    // the closing '-' falls at index 6.
    if (first_bytes.size() >= signature.At + signature.Bytes.size() &&
        first_bytes.substr(signature.At).starts_with(signature.Bytes) &&
        (signature.Kind != FileKind::Lha || (first_bytes.size() > 6 && first_bytes[6] == '-'))) {
      return signature.Kind;
    }
  }
  std::size_t other = 0;
  for (const char c : first_bytes) {
    other += IsTextByte(static_cast<unsigned char>(c)) ? 0 : 1;
  }
  // With 100 bytes, 25 others give 100 > 100, still Text, and 26 give Binary. Empty input is Text.
  return other * 4 > first_bytes.size() ? FileKind::Binary : FileKind::Text;
}

std::string_view CompressionName(FileKind kind) {
  const Signature* signature = SignatureOf(kind);
  return signature != nullptr ? signature->Name : std::string_view{};
}

std::string_view DecompressingCommand(FileKind kind) {
  const Signature* signature = SignatureOf(kind);
  return signature != nullptr ? signature->Command : std::string_view{};
}

std::string ShellWord(std::string_view name) {
  // An empty name gets quotes too, or the shell would see no word at all.
  bool plain = !name.empty();
  for (const char c : name) {
    plain &= (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             std::string_view("./_-+").find(c) != std::string_view::npos;
  }
  if (plain) {
    return std::string(name);
  }
  std::string quoted = "'";
  for (const char c : name) {
    // Nothing can be escaped within single quotes, so a ' closes them, adds \' and reopens them.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace foncal
