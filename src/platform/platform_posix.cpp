#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/checksum.h"
#include "platform/elf_image.h"
#include "platform/platform.h"
#include "text/strings.h"

// The POSIX host. File names are bytes and case-sensitive; "/" is the only separator and begins every
// absolute path.
namespace foncal {
namespace {

// True when the path names something that exists and is not a directory (a device or a pipe counts).
bool IsExistingNonDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The names in a directory, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) {
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

int OpenForReading(const std::string& path, int& error) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return -1;
  }
  error = 0;
  return fd;
}

int OpenStandardInput() {
  return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
}

std::string ErrorText(int error) {
  return std::strerror(error);  // the program's locale is "C": the words are the same on every system
}

long ReadBytes(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) {
      return static_cast<long>(count);
    }
  }
}

long ReadBytesAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  for (;;) {
    const ssize_t count = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (count >= 0 || errno != EINTR) {
      return static_cast<long>(count);
    }
  }
}

int CreateFileBeside(const std::string& path, std::string& temporary, int& error) {
  std::string name = path + ".foncal-XXXXXX";
  const int fd = ::mkstemp(name.data());
  error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    // As the shell's > would make it: what the umask allows, not mkstemp's own 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    temporary = name;
  }
  return fd;
}

bool ReplaceFileWith(const std::string& temporary, const std::string& path, int& error) {
  const bool replaced = ::rename(temporary.c_str(), path.c_str()) == 0;
  error = replaced ? 0 : errno;
  return replaced;
}

void RemoveFile(const std::string& path) {
  ::unlink(path.c_str());
}

long PeekBytesAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  return ReadBytesAt(fd, buffer, size, offset);  // pread leaves the position alone
}

void CloseFile(int fd) {
  if (fd >= 0) {
    ::close(fd);
  }
}

int WriteAllBytes(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, bytes, size);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

std::int64_t RegularFileSize(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : -1;
}

std::int64_t RegularFilePosition(int fd) {
  if (RegularFileSize(fd) < 0) {
    return -1;
  }
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

bool FileExists(const std::string& name) {
  struct stat info {};
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NameExists(const std::string& name) {
  struct stat info {};
  return !name.empty() && ::stat(name.c_str(), &info) == 0;
}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool IsPipe(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

bool TerminalTakesUtf8() {
  // The locale the environment names, looked at in a locale object of its own.
  if (const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    const std::string_view charset = ::nl_langinfo_l(CODESET, user);
    const bool utf8 = charset == "UTF-8";
    ::freelocale(user);
    return utf8;
  }
  // A locale that is named but not installed: its name tells the character set, as in "en_US.UTF-8".
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      const std::string name = UpperCase(value);
      return name.find(".UTF-8") != std::string::npos || name.find(".UTF8") != std::string::npos;
    }
  }
  return false;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExpandPath(std::string_view name, std::string_view current_directory) {
  std::string full;
  if (!name.empty() && name.front() == '/') {
    full = name;
  } else if (current_directory.empty()) {
    return std::string(name);  // the host cannot tell where we are: open the name as given
  } else {
    full = std::string(current_directory) + "/" + std::string(name);
  }

  return JoinPath(CleanPathComponents(full, "/"), '/');
}

std::string NameInOtherCase(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<std::string> matches;
  for (const std::string& entry : DirectoryNames(directory)) {
    if (entry != name && SameIgnoringCase(entry, name) && FileExists(directory + "/" + entry)) {
      matches.push_back(entry);
    }
  }
  return matches.empty() ? std::string() : *std::min_element(matches.begin(), matches.end());
}

// DOS file names ignore letter case, and logs and tariff files copied from DOS keep whatever case the copy
// gave them: qmodem.log stands for "QMODEM.LOG". The exact spelling of the first name wins, then of the next
// ones, then the first match in byte order. Only regular files count.
std::string FindDefaultFile(std::initializer_list<std::string_view> names) {
  std::vector<std::string> matches;
  for (const std::string& entry : DirectoryNames(".")) {
    const bool matching = std::any_of(names.begin(), names.end(),
                                      [&](std::string_view name) { return SameIgnoringCase(entry, name); });
    if (matching && FileExists(entry)) {
      matches.push_back(entry);
    }
  }
  for (const std::string_view name : names) {
    if (std::find(matches.begin(), matches.end(), name) != matches.end()) {
      return std::string(name);
    }
  }
  return matches.empty() ? std::string() : *std::min_element(matches.begin(), matches.end());
}

// "/" begins every absolute path, and so does every option. An argument that begins with "/" is a file
// name when it names an existing file, or when the text before its second "/" names an existing directory:
// /var/log/q.log is a log that is not there, while /P/etc/foncal/tariffs is the option /P, for there is no
// directory /P.
bool IsHostFileArgument(std::string_view argument, std::string_view current_directory) {
  if (argument.empty() || argument.front() != '/') {
    return false;
  }
  // As the system resolves the path, then as it reads cleaned, the way the log is opened.
  if (IsExistingNonDirectory(std::string(argument)) ||
      IsExistingNonDirectory(ExpandPath(argument, current_directory))) {
    return true;
  }
  const std::size_t second = argument.find('/', 1);
  if (second == std::string_view::npos) {
    return false;
  }
  struct stat info {};
  const std::string directory = ExpandPath(argument.substr(0, second), current_directory);
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WhyNotAFileName(std::string_view argument, std::string_view) {
  return "no directory " + std::string(argument.substr(0, argument.find('/', 1))) + " exists";
}

namespace {

// The image is read as the loader mapped it, the padding between objects included, which AddressSanitizer
// takes for reads out of the bounds of its objects: this reading is left out of its checks, and so takes
// its bytes itself rather than through memcpy, which the sanitizer watches wherever it is called. The
// bytes make the checksum's words as ChecksumUpdate makes them; the compiler reads each word at once.
__attribute__((no_sanitize("address"))) void SumImagePiece(ChecksumState& state, const char* start,
                                                           std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(start);
  std::size_t i = 0;
  for (; state.PendingBytes != 0 && i < size; ++i) {
    ChecksumAddByte(state, static_cast<char>(bytes[i]));
  }
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    for (unsigned k = 0; k < 8; ++k) {
      word |= std::uint64_t{bytes[i + k]} << (8 * k);
    }
    ChecksumAddWord(state, word);
  }
  for (; i < size; ++i) {
    ChecksumAddByte(state, static_cast<char>(bytes[i]));
  }
  state.Length += size;
}

}  // namespace

bool OwnImageChecksum(std::uint64_t& sum) {
  struct Visit {
    ChecksumState State;
    bool Found = false;
  } visit;
  // The first object dl_iterate_phdr visits is the program itself.
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& found = *static_cast<Visit*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != elf::kLoad || (segment.p_flags & elf::kWritable) != 0) {
            continue;
          }
          const std::size_t skipped = static_cast<std::size_t>(
              elf::SkippedBytes({segment.p_offset, segment.p_filesz, false}, sizeof(ElfW(Ehdr))));
          const char* start = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
          SumImagePiece(found.State, start + skipped, segment.p_filesz - skipped);
          found.Found = true;
        }
        return 1;  // the program alone, not the libraries
      },
      &visit);
  sum = ChecksumFinish(visit.State);
  return visit.Found;
}

void PrepareStandardStreams() {
  ::signal(SIGPIPE, SIG_DFL);
}

bool IsClosedPipeError(int error) {
  return error == EPIPE;
}

namespace {

// The CPU time a cgroup allows, in processors, from its quota and period in microseconds: 0 for no limit.
unsigned QuotaProcessors(std::int64_t quota, std::int64_t period) {
  if (quota <= 0 || period <= 0) {
    return 0;
  }
  return static_cast<unsigned>((quota + period - 1) / period);
}

}  // namespace

unsigned CgroupProcessors(const std::string& self_cgroup, const std::string& root) {
  std::istringstream groups(self_cgroup);
  std::string line;
  while (std::getline(groups, line)) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      continue;
    }
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    const std::string below = path == "/" ? std::string() : path;
    if (controllers.empty()) {  // v2
      std::ifstream max(root + below + "/cpu.max");
      std::string quota;
      std::int64_t period = 0;
      if (max >> quota >> period && quota != "max") {
        return QuotaProcessors(std::atoll(quota.c_str()), period);
      }
    } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {  // v1
      const std::string dir = root + "/cpu" + below;
      std::int64_t quota = 0;
      std::int64_t period = 0;
      std::ifstream quota_file(dir + "/cpu.cfs_quota_us");
      std::ifstream period_file(dir + "/cpu.cfs_period_us");
      if (quota_file >> quota && period_file >> period) {
        return QuotaProcessors(quota, period);
      }
    }
  }
  return 0;
}

unsigned ProcessorsToRunOn() {
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
    processors = std::max(1, CPU_COUNT(&mask));
  }
  std::ifstream self("/proc/self/cgroup");
  const std::string groups((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
  const unsigned quota = CgroupProcessors(groups, "/sys/fs/cgroup");
  return quota > 0 ? std::min(processors, quota) : processors;
}

}  // namespace foncal
