// What the first bytes of a file say it is: a text a DOS program wrote, a compressed file, or bytes that no
// log or tariff file holds.
//
// Old logs travel compressed (QMODEM.LOG.gz, a zip from a BBS's file area) and get named by mistake; read as
// a log, a compressed file is one long line of noise with a Ctrl-Z somewhere, and the report is empty.
// Compressed files start with their format's signature; a file of another kind is mostly bytes that text
// never holds, NULs and other control bytes.
#pragma once

#include <string>
#include <string_view>

namespace foncal {

enum class FileKind { Text, Gzip, Bzip2, Xz, Zstd, Compress, Zip, Lha, Binary };

// The kind the first bytes show: a signature at their start (an LHA archive's two bytes in), or else more
// than a quarter of them bytes no text holds (NUL and the control bytes other than tab, line feed, carriage
// return, form feed, Ctrl-Z and ESC, which logs and their BBS names do hold).
FileKind KindOfFile(std::string_view first_bytes);

// How the compression is named ("gzip") and the command that writes the file's text on standard output
// ("zcat"); empty for Text and Binary.
std::string_view CompressionName(FileKind kind);
std::string_view DecompressingCommand(FileKind kind);

// The name as a shell takes it: as it is when it holds only letters, digits and ./_-+, else in single
// quotes.
std::string ShellWord(std::string_view name);

}  // namespace foncal
