// What the fuzz targets share: a private working directory, files written into it, and the whole program
// run in-process on them with fresh state, as the foncal executable runs it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/driver.h"
#include "platform/output.h"

namespace foncal::fuzzing {

// The directory every input runs in, made once per fuzzing process and removed when it ends. Each run goes
// there and comes back, so that the fuzzer's own paths, a relative corpus among them, stay as given.
inline const std::string& Workspace() {
  // A plain buffer, not a string, so that it still stands when the exit handler removes the directory.
  static char path[] = "/tmp/foncal-fuzz-XXXXXX";
  static const std::string directory = [] {
    if (::mkdtemp(path) == nullptr) {
      std::abort();
    }
    std::atexit([] { std::filesystem::remove_all(path); });
    return std::string(path);
  }();
  return directory;
}

// Runs `run` with the workspace as the current directory, and goes back to where the fuzzer was.
template <typename Run>
auto InWorkspace(Run run) {
  static const int fuzzer_directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fuzzer_directory < 0 || ::chdir(Workspace().c_str()) != 0) {
    std::abort();
  }
  const auto result = run();
  if (::fchdir(fuzzer_directory) != 0) {
    std::abort();
  }
  return result;
}

inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(Workspace() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void RemoveFile(const std::string& name) {
  ::unlink((Workspace() + "/" + name).c_str());
}

// The whole run, the program-file check left out (a fuzzing binary carries no seal).
inline int RunWhole(const std::vector<std::string>& arguments) {
  std::string out_bytes;
  std::string error_bytes;
  Output out;
  out.Capture = &out_bytes;
  Output errors;
  errors.Capture = &error_bytes;
  const int exit_code =
      InWorkspace([&] { return RunProgram(arguments, out, errors, /*verify_program_file=*/false); });
  if (exit_code != 0 && exit_code != 1) {
    std::abort();
  }
  // Every line of the output ends with CR LF.
  if (!out_bytes.empty() && (out_bytes.size() < 2 || out_bytes.substr(out_bytes.size() - 2) != "\r\n")) {
    std::abort();
  }
  return exit_code;
}

// The file an --output names, kept within the workspace: its path separators made "_", so that no input
// writes the report anywhere else ("-o /F01-01-94" wrote into the root of the file system).
inline std::string WithinWorkspace(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  return name;
}

// Arguments separated by NUL bytes. Names of the host's special files are left out: a run on /dev/zero
// reads for ever, as it is asked to; and so is "-", which would read the fuzzer's own standard input. The
// file of an --output (-o FILE, --output FILE, --output=FILE) stays in the workspace.
inline std::vector<std::string> SplitArguments(std::string_view bytes) {
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    std::string argument(bytes.substr(start, end - start));
    const bool special = argument == "-" || argument.find("/dev") != std::string::npos ||
                         argument.find("/proc") != std::string::npos ||
                         argument.find("/sys") != std::string::npos;
    if (!special) {
      constexpr std::string_view kOutput = "--output=";
      const bool names_output =
          !arguments.empty() && (arguments.back() == "-o" || arguments.back() == "--output");
      if (names_output) {
        argument = WithinWorkspace(std::move(argument));
      } else if (argument.starts_with(kOutput)) {
        argument = std::string(kOutput) + WithinWorkspace(argument.substr(kOutput.size()));
      }
      arguments.push_back(std::move(argument));
    }
    start = end + 1;
  }
  return arguments;
}

}  // namespace foncal::fuzzing
