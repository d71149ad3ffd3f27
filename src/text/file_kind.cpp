#include "text/file_kind.h"

#include <array>

namespace foncal {
namespace {

struct Signature {
  std::string_view Bytes;
  FileKind Kind;
};

constexpr std::array<Signature, 5> kSignatures = {{
    {std::string_view("\x1F\x8B", 2), FileKind::Gzip},
    {"BZh", FileKind::Bzip2},
    {std::string_view("\xFD"
                      "7zXZ\x00",
                      6),
     FileKind::Xz},
    {"\x28\xB5\x2F\xFD", FileKind::Zstd},
    {"PK\x03\x04", FileKind::Zip},
}};

bool IsTextByte(unsigned char byte) {
  return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == 0x1A ||
         byte == 0x1B;
}

}  // namespace

FileKind KindOfFile(std::string_view first_bytes) {
  for (const Signature& signature : kSignatures) {
    if (first_bytes.starts_with(signature.Bytes)) {
      return signature.Kind;
    }
  }
  std::size_t other = 0;
  for (const char c : first_bytes) {
    other += IsTextByte(static_cast<unsigned char>(c)) ? 0 : 1;
  }
  return other * 4 > first_bytes.size() ? FileKind::Binary : FileKind::Text;
}

std::string_view CompressionName(FileKind kind) {
  switch (kind) {
    case FileKind::Gzip:
      return "gzip";
    case FileKind::Bzip2:
      return "bzip2";
    case FileKind::Xz:
      return "xz";
    case FileKind::Zstd:
      return "zstd";
    case FileKind::Zip:
      return "zip";
    case FileKind::Text:
    case FileKind::Binary:
      break;
  }
  return {};
}

std::string_view DecompressingCommand(FileKind kind) {
  switch (kind) {
    case FileKind::Gzip:
      return "zcat";
    case FileKind::Bzip2:
      return "bzcat";
    case FileKind::Xz:
      return "xzcat";
    case FileKind::Zstd:
      return "zstdcat";
    case FileKind::Zip:
      return "unzip -p";
    case FileKind::Text:
    case FileKind::Binary:
      break;
  }
  return {};
}

std::string ShellWord(std::string_view name) {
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
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace foncal
