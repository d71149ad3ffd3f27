// The host services the program needs, behind one small layer so that another host is one more file.
//
// This is the POSIX host. File names are bytes and case-sensitive; "/" is the only separator.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace foncal {

// Opens a file for reading. Directories do not open. Returns the descriptor, or -1.
int OpenForReading(const std::string& path);

// Reads up to `size` bytes; returns the count (0 at the end) or -1 on a read error.
long ReadBytes(int fd, char* buffer, std::size_t size);

void CloseFile(int fd);

// Writes all bytes; returns 0 or the error number of the failed write.
int WriteAllBytes(int fd, const char* bytes, std::size_t size);

// True for an existing regular file, links followed.
bool FileExists(const std::string& name);

// True when the path names something that exists and is not a directory (a device or a pipe counts).
bool IsExistingNonDirectory(const std::string& path);

// The current directory, or the empty text when the host cannot tell it.
std::string CurrentDirectory();

// The names in a directory, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& directory);

// The file of the running program itself.
std::string OwnExecutablePath();

// Lets a write to a closed pipe fail with an error instead of ending the process.
void IgnoreBrokenPipe();

}  // namespace foncal
