// foncal_seal PROGRAM: seals the linked program for its start-up check.
//
// The check sums the program's code and read-only data as the loader maps them. This tool computes the same
// sum from the file: for ELF as platform/elf_image.h says, for a Windows program as platform/pe_image.h says.
// It writes the sum into the seal record, which lies in the program's writable data where the sum does not
// reach, so sealing again gives the same file.
//
// The tool reads the file as bytes and never runs it, so it serves a cross-built program as well. It writes
// a new file beside the old one and renames it over it, so a failed write never leaves a damaged program.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checksum.h"
#include "platform/elf_image.h"
#include "platform/pe_image.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "foncal_seal: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: foncal_seal PROGRAM\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      return Fail("cannot read " + path);
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Where the seal record is, and the sum of the read-only image.
  std::optional<std::size_t> seal;
  std::uint64_t sum = 0;
  const auto find_seal = [&](std::uint64_t offset, std::uint64_t size) {
    const std::string_view data = std::string_view(bytes).substr(offset, size);
    for (std::size_t at = data.find(foncal::kSealMagic); at != std::string_view::npos;
         at = data.find(foncal::kSealMagic, at + 1)) {
      if (seal) {
        return false;
      }
      seal = offset + at + foncal::kSealMagic.size();
    }
    return true;
  };

  std::uint64_t header_size = 0;
  if (const auto segments = foncal::elf::LoadableSegments(bytes, header_size)) {
    foncal::ChecksumState state;
    for (const foncal::elf::Segment& segment : *segments) {
      if (segment.Writable) {
        if (!find_seal(segment.Offset, segment.Size)) {
          return Fail(path + " holds more than one seal record");
        }
        continue;
      }
      const std::string_view data = std::string_view(bytes).substr(segment.Offset, segment.Size);
      foncal::ChecksumUpdate(state, data.substr(foncal::elf::SkippedBytes(segment, header_size)));
    }
    sum = foncal::ChecksumFinish(state);
  } else if (const auto layout = foncal::pe::ReadLayout(bytes.data(), bytes.size())) {
    // The bytes at a relative virtual address, found through the section that holds them in the file.
    const auto at = [&](std::uint32_t rva, std::uint32_t size) -> const char* {
      for (const foncal::pe::Section& section : layout->Sections) {
        if (rva >= section.Rva && rva - section.Rva + std::uint64_t{size} <= section.Size &&
            section.FileOffset + std::uint64_t{section.Size} <= bytes.size()) {
          return bytes.data() + section.FileOffset + (rva - section.Rva);
        }
      }
      return nullptr;
    };
    for (const foncal::pe::Section& section : layout->Sections) {
      if ((section.Flags & foncal::pe::kWritable) != 0 &&
          section.FileOffset + std::uint64_t{section.Size} <= bytes.size() &&
          !find_seal(section.FileOffset, section.Size)) {
        return Fail(path + " holds more than one seal record");
      }
    }
    sum = foncal::pe::ReadOnlyChecksum(*layout, at);
  } else {
    return Fail(path + " is no 64-bit ELF or Windows program");
  }
  if (!seal || *seal + 8 > bytes.size()) {
    return Fail(path + " holds no seal record");
  }
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[*seal + i] = static_cast<char>(sum & 0xFF);
    sum >>= 8;
  }

  struct stat info {};
  const mode_t mode = ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0755;
  const std::string temporary = path + ".sealing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return Fail("cannot write " + temporary);
    }
  }
  if (::chmod(temporary.c_str(), mode) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail("cannot replace " + path);
  }
  return 0;
}
