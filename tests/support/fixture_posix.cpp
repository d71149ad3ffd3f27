// Running the program on POSIX hosts: fork and exec, and pseudo-terminals.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/fixture.h"

namespace foncal::testing_support {

// mkdtemp creates the directory and writes the name it chose over the XXXXXX in place, so pattern
// must be writable and afterwards holds the real path.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "foncal-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  Path = pattern;
}

// Output is caught in files in a directory of its own, so they do not turn up where the program
// runs, and the program cannot block on a full pipe while the parent waits for it.
Result RunIn(const std::string& directory, const std::vector<std::string>& arguments,
             const std::string& program, const std::string& stdout_path, const std::string& stdin_path) {
  TempDir capture;
  const std::string out_path = stdout_path.empty() ? capture.File("out") : stdout_path;
  const std::string err_path = capture.File("err");
  // The values stay -1 unless a pipe is made. Its reading end is closed before the fork, so no
  // process holds it and the program's writes find no reader.
  int closed_pipe[2] = {-1, -1};
  if (stdout_path == kClosedPipe && ::pipe(closed_pipe) == 0) {
    ::close(closed_pipe[0]);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The files are opened before chdir, so relative stdout and stdin paths count from the test's
    // own directory and not from the program's.
    const int out = stdout_path == kClosedPipe ? closed_pipe[1]
                                               : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool no_input = stdin_path == kClosedInput;
    const int in = no_input ? -1 : ::open(stdin_path.empty() ? "/dev/null" : stdin_path.c_str(), O_RDONLY);
    // The child leaves by _exit, which neither flushes the buffers copied from the test process
    // nor runs its exit handlers. 127 is the code shells use for a command they cannot find.
    if (out < 0 || err < 0 || (in < 0 && !no_input) || ::chdir(directory.c_str()) != 0) {
      ::_exit(127);
    }
    if (no_input) {
      ::close(0);
    } else {
      ::dup2(in, 0);
    }
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The array only points into program and arguments, and execv needs the null pointer to find
    // its end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // The child has its own copy of the writing end; without this the test process would keep one
  // more descriptor open after each such run.
  if (closed_pipe[1] >= 0) {
    ::close(closed_pipe[1]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Result result;
  // A program ended by a signal gets 128 plus its number, as in a shell: SIGSEGV, 11 on Linux,
  // gives 139.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // With a stdout_path given, Out stays empty and the caller looks at that file itself.
  if (stdout_path.empty()) {
    result.Out = ReadAll(out_path);
  }
  result.Err = ReadAll(err_path);
  return result;
}

Result RunOnTerminal(const std::string& directory, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& locale) {
  TempDir capture;
  const std::string err_path = capture.File("err");
  int terminal = -1;
  int program_side = -1;
  if (::openpty(&terminal, &program_side, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  termios mode{};
  ::tcgetattr(program_side, &mode);
  ::cfmakeraw(&mode);  // no CR added before LF, nothing echoed: the bytes as written
  ::tcsetattr(program_side, TCSANOW, &mode);

  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    // rfind with position 0 matches only at the start of the entry. The test's own settings have
    // to go before the given ones are added, or a variable could be there twice. "LANG=" with its
    // equals sign leaves LANGUAGE alone.
    if (entry.rfind("LC_", 0) != 0 && entry.rfind("LANG=", 0) != 0) {
      environment.push_back(entry);
    }
  }
  environment.insert(environment.end(), locale.begin(), locale.end());

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (err < 0 || in < 0 || ::chdir(directory.c_str()) != 0) {
      ::_exit(127);
    }
    ::setsid();
    ::dup2(in, 0);
    ::dup2(program_side, 1);
    ::dup2(err, 2);
    ::close(terminal);
    std::vector<char*> argv{const_cast<char*>(FONCAL_PROGRAM)};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
      envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    ::execve(FONCAL_PROGRAM, argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(program_side);
  Result result;
  char buffer[4096];
  // Reading comes before waitpid, because a program with much output would block on a full
  // terminal buffer while the parent waited. The parent's copy of program_side has to be closed by
  // now, or the reads would never come to an end.
  for (;;) {  // until the program has closed its side: then the terminal reads EIO
    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
    if (count <= 0) {
      break;
    }
    result.Out.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Err = ReadAll(err_path);
  return result;
}

}  // namespace foncal::testing_support
