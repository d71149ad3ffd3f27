/*
 * Carries out the host services with POSIX calls and reports failure through return values, never
 * by a Failure. Opening, reading and writing start again when a signal interrupts them, so callers
 * see only real errors.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/platform.h"

namespace foncal {

int OpenForReading(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return -1;
  }
  struct stat info {};
  // Opening a directory read-only succeeds on POSIX, so it has to be turned away here, and its
  // descriptor closed.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

long ReadBytes(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) {
      return static_cast<long>(count);
    }
  }
}

void CloseFile(int fd) {
  // A failed open's -1 may be passed in and does nothing.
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
    // A write may take only part: after 60 of 100 bytes, the next round sends the other 40.
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

bool FileExists(const std::string& name) {
  struct stat info {};
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsExistingNonDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return buffer;
    }
    // ERANGE only means that the buffer is too small. It doubles from 256 bytes, and 2 MiB is the
    // last size tried.
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) {
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    // Copied, because the next readdir may overwrite the entry.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

std::string OwnExecutablePath() {
  return "/proc/self/exe";
}

// Holds for the whole process; WriteAllBytes then returns EPIPE for a closed pipe.
void IgnoreBrokenPipe() {
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace foncal
