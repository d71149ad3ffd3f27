// Running the program on Windows: CreateProcessW, with its standard handles on files.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "support/fixture.h"

namespace foncal::testing_support {
namespace {

// The build names its files by the paths of the machine it ran on; under wine a POSIX path is one on
// drive Z:.
std::string NativePath(const std::string& path) {
  // "/home/a" becomes "Z:\home\a"; a path that does not start with a slash is returned unchanged,
  // forward slashes included.
  if (path.empty() || path.front() != '/') {
    return path;
  }
  std::string native = "Z:" + path;
  for (char& c : native) {
    c = c == '/' ? '\\' : c;
  }
  return native;
}

// GetConsoleCP gives 0 when the process has no console; the OEM code page then takes its place.
unsigned BytesCodePage() {
  const unsigned console = ::GetConsoleCP();
  return console != 0 ? console : ::GetOEMCP();
}

std::wstring Wide(const std::string& bytes) {
  if (bytes.empty()) {
    return {};
  }
  const int size = static_cast<int>(bytes.size());
  // The first call only measures, the second fills the string. The size is passed explicitly, so
  // no terminating null is counted; a size of 0 is an error for this function, hence the early
  // return for empty input.
  const int length = ::MultiByteToWideChar(BytesCodePage(), 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(BytesCodePage(), 0, bytes.data(), size, wide.data(), length);
  return wide;
}

// One word of a command line as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& word) {
  // Backslashes alone need no quoting. An empty word does, or it would vanish from the command
  // line.
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
    return word;
  }
  std::wstring quoted = L"\"";
  // Backslashes are held back until the next character is known, since they are special only
  // before a quote. One backslash and a quote become 2 x 1 + 1 = 3 backslashes and the quote.
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so backslashes at the end are doubled; otherwise the last would
  // escape it.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The TRUE in the attributes makes the handle inheritable, without which the child could not use
// it. Writing empties an existing file, reading requires one.
HANDLE Inheritable(const std::string& path, bool writing) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(Wide(path).c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, writing ? CREATE_ALWAYS : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("foncal-test-" + std::to_string(random() % 1000000000));
    // create_directory returns false for a name that already exists, and the next attempt draws
    // another; other errors throw.
    if (std::filesystem::create_directory(path)) {
      Path = path.string();
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
}

Result RunIn(const std::string& directory, const std::vector<std::string>& arguments,
             const std::string& program, const std::string& stdout_path, const std::string& stdin_path) {
  TempDir capture;
  const std::string out_path = stdout_path.empty() ? capture.File("out") : stdout_path;
  const std::string err_path = capture.File("err");
  const HANDLE out = Inheritable(NativePath(out_path), true);
  const HANDLE err = Inheritable(err_path, true);
  // Without a stdin_path the program reads from NUL and meets the end of input at once.
  const HANDLE in = Inheritable(stdin_path.empty() ? "NUL" : NativePath(stdin_path), false);

  const std::wstring application = Wide(NativePath(program));
  // The program's own name comes first because the child takes the first word as argv[0]. The
  // string is not const, as CreateProcessW may write into the buffer.
  std::wstring command_line = Quoted(application);
  for (const std::string& argument : arguments) {
    command_line += L" " + Quoted(Wide(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring working = Wide(NativePath(directory));
  // ExitCode keeps its -1 when the process cannot be started, so a test sees a failed run and no
  // exception.
  Result result;
  if (::CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       working.c_str(), &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    // The code is asked for only after the wait; a process still running would report
    // STILL_ACTIVE.
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    result.ExitCode = static_cast<int>(code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(out);
  ::CloseHandle(err);
  ::CloseHandle(in);
  if (stdout_path.empty()) {
    result.Out = ReadAll(out_path);
  }
  result.Err = ReadAll(err_path);
  return result;
}

}  // namespace foncal::testing_support
