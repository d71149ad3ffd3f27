// The services of the host the program runs on, behind one small layer, so that another host is one more
// file beside platform_posix.cpp and no other folder changes.
//
// Everything that differs between hosts is decided here: how files are opened, read and written, what a
// full path is and which characters separate its parts, which arguments name files rather than options, how
// the default file names are found, and where the program's own image lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace foncal {

// --- The command line ------------------------------------------------------------------------------------

// The arguments after the program name, as the bytes the program works with.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies standard input and output for the run: the bytes pass unchanged (no text mode adds a CR before a
// LF), and a write to a pipe whose reader is gone ends the run at once and quietly, as it ends `cat` (on
// POSIX by SIGPIPE's default action, even where the parent left the signal ignored).
void PrepareStandardStreams();

// Whether a write failed for the reader at the other end of the pipe is gone: the run ends quietly, with
// exit code 1, where the host has no SIGPIPE to end it.
bool IsClosedPipeError(int error);

// --- Files -------------------------------------------------------------------------------------------------

// Opens a file for reading. Directories do not open. Returns the descriptor, or -1 with the reason in
// `error` (an errno value).
int OpenForReading(const std::string& path, int& error);

// A descriptor of its own for standard input, to read the log from a pipe; -1 when there is none.
int OpenStandardInput();

// The host's words for an errno value.
std::string ErrorText(int error);

// Reads up to `size` bytes; returns the count (0 at the end) or -1 on a read error.
long ReadBytes(int fd, char* buffer, std::size_t size);

// Reads up to `size` bytes from `offset` of an open regular file, wherever its own position stands, so that
// several threads may read one file at once; the count (0 at the end) or -1 on a read error.
long ReadBytesAt(int fd, char* buffer, std::size_t size, std::int64_t offset);
// The same, its position left where it stands for the reading in turn that follows (a read at an offset
// moves it on Windows): from one thread only, before that reading begins.
long PeekBytesAt(int fd, char* buffer, std::size_t size, std::int64_t offset);

void CloseFile(int fd);

// A new file beside `path`, in its folder, to be written and then put in its place (ReplaceFileWith), so
// that a run that fails leaves the old file whole and no half one: its descriptor, open for writing, and its
// name in `temporary`; -1 with the reason in `error` where none can be made.
int CreateFileBeside(const std::string& path, std::string& temporary, int& error);
// Puts the file `temporary` in the place of `path`, in one step; false with the reason in `error`.
bool ReplaceFileWith(const std::string& temporary, const std::string& path, int& error);
void RemoveFile(const std::string& path);

// The size in bytes of an open regular file; -1 for a pipe, a device or anything else.
std::int64_t RegularFileSize(int fd);

// Where the next read of an open regular file starts, in bytes from its beginning: 0 for a file just
// opened by name, anything for standard input redirected from a file that was read or sought before
// (`foncal - < log` after a seek); -1 for anything but a regular file.
std::int64_t RegularFilePosition(int fd);

// Writes all bytes; returns 0 or the error number of the failed write.
int WriteAllBytes(int fd, const char* bytes, std::size_t size);

// True for an existing regular file, links followed.
bool FileExists(const std::string& name);

// True when something exists under the name, a directory or anything else.
bool NameExists(const std::string& name);

// --- Terminals ---------------------------------------------------------------------------------------------

// True when the descriptor is a terminal that a person reads.
bool IsTerminal(int fd);
// Whether the descriptor is a pipe (a shell's |).
bool IsPipe(int fd);

// The processors this process may run on at once: those of its affinity mask, fewer where a cgroup's CPU
// quota allows less (rounded up to whole processors), at least 1. A machine of 16 cores on which the
// process is pinned to two, or given two cores' time, runs it on two.
unsigned ProcessorsToRunOn();

// POSIX: the processors the CPU quota of the process's cgroup allows, rounded up, from the text of
// /proc/self/cgroup and where the cgroup file system is mounted: cgroup v2 (cpu.max, "QUOTA PERIOD" or
// "max PERIOD") or v1 (cpu.cfs_quota_us and cpu.cfs_period_us, of the cpu controller); 0 where none is set
// or none is found.
unsigned CgroupProcessors(const std::string& self_cgroup, const std::string& root);

// True when the terminal shows UTF-8 text as characters. On POSIX: the character set of the user's locale
// (LC_ALL over LC_CTYPE over LANG) is UTF-8; the program's own locale is left as it is, so no library call
// starts treating bytes by it. On Windows the console always does: its text is written as UTF-16.
bool TerminalTakesUtf8();

// --- File names --------------------------------------------------------------------------------------------

// The full path of a file name, cleaned: the current directory put in front of a relative name, empty and
// "." components dropped, ".." dropping the component before it, never above the root. An empty
// current_directory (the host could not tell it) leaves a relative name as given.
std::string ExpandPath(std::string_view name, std::string_view current_directory);

// The current directory, or the empty text when the host cannot tell it.
std::string CurrentDirectory();

// Whether an argument that begins like an option ("/" or "-") is a file name on this host instead.
bool IsHostFileArgument(std::string_view argument, std::string_view current_directory);

// Why an argument that begins with "/" and holds a second "/" was not taken for a file name, in a few words
// for the person at the keyboard: "no directory /Users exists".
std::string WhyNotAFileName(std::string_view argument, std::string_view current_directory);

// A file beside the path whose name is the path's last name in another letter case (QMODEM.LOG for
// qmodem.log), or the empty text; always empty where names ignore case.
std::string NameInOtherCase(const std::string& path);

// The file in the current directory that one of the default names stands for, or the empty text when there
// is none. The first name is preferred, then the next ones.
std::string FindDefaultFile(std::initializer_list<std::string_view> names);

// --- The program itself ------------------------------------------------------------------------------------

// The checksum (checksum.h) of the code and read-only data of the program's own image, as the loader mapped
// them; false when the host cannot tell. For ELF: the loadable segments without write permission, in the
// order of the program headers, each from its file offset on, the file header left out (it describes the
// sections, which strip and debug-link splits rewrite). For PE: as pe_image.h says. Nothing is read from a
// file, so no /proc is needed.
bool OwnImageChecksum(std::uint64_t& sum);

}  // namespace foncal
