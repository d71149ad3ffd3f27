// Reading a DOS text file line by line, in one streaming pass in constant memory.
//
// The rules are those of the terminal program's own files: a line ends at a carriage return, and one line
// feed right after it belongs to the line end; a line feed anywhere else is an ordinary character of the
// line. The file ends at its physical end or at the first Ctrl-Z, whichever comes first, and it is at its
// end as soon as the next character to be read would be one of these. A line hands on at most 255 characters;
// the rest of a longer line is skipped up to its carriage return.
//
// The file is read in large blocks and the lines are found with memchr. A line that lies wholly in the block
// is handed on as a view into it, without a copy; only a line that crosses the edge of a block is gathered
// into a line buffer. A view stays valid until the next call of AtEnd or ReadLine.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace foncal {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kDefaultBlockSize = 256 * 1024;

struct TextFile {
  std::string Name;  // as the messages show it
  int Fd = -1;
  std::string_view Memory;  // the bytes of a file held in memory, when Fd is -1
  std::size_t MemoryPos = 0;

  std::unique_ptr<char[]> Block;
  std::size_t BlockSize = kDefaultBlockSize;
  std::size_t Begin = 0;  // the unread bytes of the block are [Begin, End)
  std::size_t End = 0;
  bool SourceDone = false;       // no byte comes after the block: the physical end or a Ctrl-Z was met
  bool LineFeedPending = false;  // a line ended with CR at the edge of the block: one LF may still follow

  std::array<char, kMaxLineLength> Line{};  // a line that crossed the edge of a block

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

// Opens the named file; false when it cannot be opened (missing, unreadable, or a directory).
bool OpenTextFile(TextFile& file, const std::string& path, const std::string& name);

// Reads the bytes held in memory as a file; the bytes must outlive the reading.
void OpenTextMemory(TextFile& file, std::string_view bytes, const std::string& name);

void CloseTextFile(TextFile& file);

// True when no further line can be read. A read error ends the run with its message.
bool AtEnd(TextFile& file);

// The next line, up to 255 characters, and moves past its end. At the end of the file: the empty text.
std::string_view ReadLine(TextFile& file);

}  // namespace foncal
