// The Windows host: a native console program.
//
// Inside the program, text is bytes; the host speaks UTF-16. The command line and file names pass between
// the two through the console's code page, as a DOS program saw them. File names ignore letter case, "\"
// and "/" both separate their parts, and a full path begins with a drive letter. Files are read and written
// in binary mode: the line ends are the program's own. A console shows the report's characters through
// WriteConsoleW, whatever its code page.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/checksum.h"
#include "platform/pe_image.h"
#include "platform/platform.h"
#include "text/strings.h"

namespace foncal {
namespace {

// The code page in which the program's bytes stand for characters: the console's, else the OEM one.
unsigned BytesCodePage() {
  const unsigned console = ::GetConsoleCP();
  return console != 0 ? console : ::GetOEMCP();
}

std::wstring Wide(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) {
    return {};
  }
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string Bytes(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const unsigned code_page = BytesCodePage();
  const int length = ::WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring WidePath(std::string_view name) {
  return Wide(name, BytesCodePage());
}

DWORD Attributes(const std::string& name) {
  return name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(WidePath(name).c_str());
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The current directory of a drive, as "X:\...", or its root when the host cannot tell.
std::string DriveDirectory(char drive) {
  const std::wstring drive_only = {static_cast<wchar_t>(drive), L':'};
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      ::GetFullPathNameW(drive_only.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = ::GetFullPathNameW(drive_only.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0) {
    return std::string{drive, ':', '\\'};
  }
  full.resize(length);
  return Bytes(full);
}

// Writes UTF-8 text to a console as the characters it stands for.
int WriteConsoleText(HANDLE console, const char* bytes, std::size_t size) {
  const std::wstring text = Wide(std::string_view(bytes, size), CP_UTF8);
  std::size_t written_in_all = 0;
  while (written_in_all < text.size()) {
    DWORD written = 0;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - written_in_all, 16384));
    if (!::WriteConsoleW(console, text.data() + written_in_all, part, &written, nullptr) || written == 0) {
      return EIO;
    }
    written_in_all += written;
  }
  return 0;
}

HANDLE ConsoleOf(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) {
    return arguments;
  }
  for (int i = 1; i < count; ++i) {
    arguments.push_back(Bytes(words[i]));
  }
  ::LocalFree(words);
  return arguments;
}

void PrepareStandardStreams() {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
}

bool IsClosedPipeError(int error) {
  return error == EPIPE;  // the C runtime's word for ERROR_BROKEN_PIPE and ERROR_NO_DATA
}

int OpenForReading(const std::string& path, int& error) {
  const DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = EISDIR;
    return -1;
  }
  const int fd = ::_wopen(WidePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  error = fd < 0 ? errno : 0;
  return fd;
}

int OpenStandardInput() {
  const int fd = ::_dup(0);
  if (fd >= 0) {
    ::_setmode(fd, _O_BINARY);
  }
  return fd;
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

long ReadBytes(int fd, char* buffer, std::size_t size) {
  const unsigned part = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
  return ::_read(fd, buffer, part);
}

long ReadBytesAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    return -1;
  }
  // The offset travels in the OVERLAPPED record: each read says where it reads, so threads do not meet on
  // the handle's own position.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(file, buffer, part, &got, &at)) {
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<long>(got);
}

int CreateFileBeside(const std::string& path, std::string& temporary, int& error) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        path + ".foncal-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
    const int fd = ::_wopen(WidePath(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      temporary = name;
      error = 0;
      return fd;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  error = errno;
  return -1;
}

bool ReplaceFileWith(const std::string& temporary, const std::string& path, int& error) {
  const bool replaced =
      ::MoveFileExW(WidePath(temporary).c_str(), WidePath(path).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  error = replaced ? 0 : EACCES;
  return replaced;
}

void RemoveFile(const std::string& path) {
  ::_wunlink(WidePath(path).c_str());
}

long PeekBytesAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  // ReadFile at an offset moves a synchronous handle's position: it is put back.
  const std::int64_t place = ::_telli64(fd);
  const long got = ReadBytesAt(fd, buffer, size, offset);
  if (place >= 0) {
    ::_lseeki64(fd, place, SEEK_SET);
  }
  return got;
}

void CloseFile(int fd) {
  if (fd >= 0) {
    ::_close(fd);
  }
}

int WriteAllBytes(int fd, const char* bytes, std::size_t size) {
  if (HANDLE console = ConsoleOf(fd)) {
    return WriteConsoleText(console, bytes, size);
  }
  while (size > 0) {
    const unsigned part = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    const int count = ::_write(fd, bytes, part);
    if (count < 0) {
      return errno;
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

std::int64_t RegularFileSize(int fd) {
  struct _stat64 info {};
  return ::_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFREG) != 0
             ? static_cast<std::int64_t>(info.st_size)
             : -1;
}

std::int64_t RegularFilePosition(int fd) {
  if (RegularFileSize(fd) < 0) {
    return -1;
  }
  const __int64 position = ::_lseeki64(fd, 0, SEEK_CUR);
  return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

bool FileExists(const std::string& name) {
  const DWORD attributes = Attributes(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool NameExists(const std::string& name) {
  return Attributes(name) != INVALID_FILE_ATTRIBUTES;
}

bool IsTerminal(int fd) {
  return ConsoleOf(fd) != nullptr;
}

bool IsPipe(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

bool TerminalTakesUtf8() {
  return true;  // the console is written through WriteConsoleW
}

// A name with a drive letter keeps its drive, made upper case; any other is put on the current drive.
// A path that does not begin with a separator gets the current directory of its drive in front. Every
// letter a to z becomes A to Z; "." is dropped, ".." drops the component before it, never above the root.
std::string ExpandPath(std::string_view name, std::string_view current_directory) {
  if (current_directory.size() < 2 || current_directory[1] != ':') {
    return std::string(name);  // the host cannot tell where we are: open the name as given
  }
  char drive = UpperLetter(current_directory[0]);
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    drive = UpperLetter(name[0]);
    rest = name.substr(2);
  }
  std::string full;
  if (!rest.empty() && IsSeparator(rest.front())) {
    full = std::string(rest);
  } else {
    const std::string directory =
        drive == UpperLetter(current_directory[0]) ? std::string(current_directory) : DriveDirectory(drive);
    full = directory.substr(2) + "\\" + std::string(rest);
  }

  const std::string upper = UpperCase(full);
  return std::string{drive, ':'} + JoinPath(CleanPathComponents(upper, "\\/"), '\\');
}

std::string CurrentDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  buffer.resize(length);
  return Bytes(buffer);
}

// No path of this host begins with "/" or "-": such an argument is always an option.
bool IsHostFileArgument(std::string_view, std::string_view) {
  return false;
}

std::string WhyNotAFileName(std::string_view, std::string_view) {
  return "on Windows an argument that begins with \"/\" is an option (a path takes \"\\\" or a drive)";
}

// The file system ignores letter case: the names are looked up as they stand.
std::string NameInOtherCase(const std::string&) {
  return {};  // a name in any letter case opens the file
}

std::string FindDefaultFile(std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (FileExists(std::string(name))) {
      return std::string(name);
    }
  }
  return {};
}

bool OwnImageChecksum(std::uint64_t& sum) {
  const auto* base = reinterpret_cast<const char*>(::GetModuleHandleW(nullptr));
  if (base == nullptr) {
    return false;
  }
  // The headers are mapped at the base as the file holds them; SizeOfHeaders bytes at least.
  const auto layout = pe::ReadLayout(base, 4096);
  if (!layout) {
    return false;
  }
  sum = pe::ReadOnlyChecksum(*layout, [&](std::uint32_t rva, std::uint32_t) -> const char* {
    return rva == 0 ? nullptr : base + rva;
  });
  return true;
}

unsigned ProcessorsToRunOn() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1) {
      ++count;
    }
    return count;
  }
  return 1;
}

}  // namespace foncal
