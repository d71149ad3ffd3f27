/*
 * Builds compressed files and archives in memory as byte strings. Compressed and Archived differ
 * only in the setup they hand to Written, which runs the whole libarchive write from open to
 * close. LhaArchive goes without libarchive: it lays out the header bytes itself with PutLittle
 * and LhaCrc, and so is built on Windows too, where the other two are stubs.
 */
#include "support/packing.h"

#include <gtest/gtest.h>

#include <cstdint>

#if !defined(_WIN32)
#include <archive.h>
#include <archive_entry.h>
#endif

namespace foncal::testing_support {

#if defined(_WIN32)

bool CanPack() {
  return false;
}
// An empty string here means nothing was packed, so a test asks CanPack first.
std::string Compressed(const std::string&, const std::string&) {
  return {};
}
std::string Archived(const std::string&, const Members&, const std::string&) {
  return {};
}

#else

namespace {

// Writes with libarchive into memory: the filter and format set by `setup`, then the members.
template <typename Setup>
std::string Written(Setup setup, const Members& members) {
  archive* packer = archive_write_new();
  // libarchive wants the filter and format chosen before the archive is opened.
  setup(packer);
  // The writer fills this buffer in place and cannot grow it: output beyond 64 MiB fails a write
  // and so an expectation.
  std::string out(64 * 1024 * 1024, '\0');
  std::size_t used = 0;
  EXPECT_EQ(archive_write_open_memory(packer, out.data(), out.size(), &used), ARCHIVE_OK)
      << archive_error_string(packer);
  for (const auto& [path, bytes] : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, path.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    EXPECT_EQ(archive_write_header(packer, entry), ARCHIVE_OK) << archive_error_string(packer);
    EXPECT_EQ(archive_write_data(packer, bytes.data(), bytes.size()), static_cast<la_ssize_t>(bytes.size()));
    archive_entry_free(entry);
  }
  // Closing writes out what the compressor still holds and the archive's end, so `used` is final
  // only after it.
  EXPECT_EQ(archive_write_close(packer), ARCHIVE_OK) << archive_error_string(packer);
  archive_write_free(packer);
  out.resize(used);
  return out;
}

}  // namespace

bool CanPack() {
  return true;
}

std::string Compressed(const std::string& filter, const std::string& bytes) {
  return Written(
      [&](archive* packer) {
        EXPECT_EQ(archive_write_add_filter_by_name(packer, filter.c_str()), ARCHIVE_OK) << filter;
        // The raw format stores one member's bare bytes, so the name "data" does not reach the
        // output.
        archive_write_set_format_raw(packer);
      },
      {{"data", bytes}});
}

std::string Archived(const std::string& format, const Members& members, const std::string& filter) {
  return Written(
      [&](archive* packer) {
        if (!filter.empty()) {
          EXPECT_EQ(archive_write_add_filter_by_name(packer, filter.c_str()), ARCHIVE_OK) << filter;
        }
        EXPECT_EQ(archive_write_set_format_by_name(packer, format.c_str()), ARCHIVE_OK) << format;
      },
      members);
}

#endif

namespace {

// The CRC of an LHA member: CRC-16 with the polynomial 0xA001, reflected, from 0.
std::uint16_t LhaCrc(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (const char c : bytes) {
    // Without the cast, a byte above 0x7F would be sign-extended where char is signed and spoil
    // the upper half of the CRC.
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                           : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}

// Lowest byte first: 0x1E6E5000 in 4 bytes becomes 00 50 6E 1E.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace

std::string LhaArchive(const Members& members) {
  std::string out;
  for (const auto& [path, bytes] : members) {
    // A level-0 member header: its length and checksum, then the method (-lh0-, stored), the packed size
    // and the unpacked size, a DOS time stamp, the attribute byte, the header level, the name, and the
    // CRC-16 of the member's bytes.
    std::string header = "-lh0-";
    PutLittle(header, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLittle(header, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLittle(header, 0x1E6E5000, 4);  // 14-03-95 10:00:00
    header += '\x20';
    // Added as a char; as a string literal it would end at once and add nothing.
    header += '\x00';
    header += static_cast<char>(path.size());
    header += path;
    PutLittle(header, LhaCrc(bytes), 2);
    unsigned sum = 0;
    for (const char c : header) {
      sum += static_cast<unsigned char>(c);
    }
    // The length leaves out itself and the checksum: 22 bytes plus the name, so "QMODEM.LOG" gives
    // 32. It has to fit one byte, which allows names of up to 233 bytes.
    out += static_cast<char>(header.size());
    out += static_cast<char>(sum & 0xFF);
    out += header + bytes;
  }
  // A zero where the next header length would stand ends the archive.
  return out + std::string(1, '\0');
}

}  // namespace foncal::testing_support
