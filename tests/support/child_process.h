// A program run as a child process, as the tests of whole programs run zelvar-convert: its
// arguments, environment and standard streams, the few settings a test starts it with, and
// how it ended. POSIX and the standard library only: the command line's tests build
// without Qt, and the runner reports to its caller, not to a test framework.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zelvar::testing {

struct TChildRun {
  std::vector<std::string> Args;     // the program's path first
  std::vector<std::string> Env;      // NAME=value, after the inherited ones
  bool InheritEnv = true;            // false: Env alone
  std::vector<std::string> DropEnv;  // names of inherited variables left out
  std::string Stdin = "/dev/null";   // a file
  int StdinFd = -1;                  // in place of Stdin: a descriptor (a pipe's read end)
  std::string Stdout = "/dev/null";  // a file, made or emptied
  bool AppendStdout = false;
  int StdoutFd = -1;                 // in place of Stdout: a descriptor (a pipe's write end)
  std::string Stderr = "/dev/null";  // a file, made or emptied
  int StderrFd = -1;                 // in place of Stderr: a descriptor (a terminal)
  std::vector<int> CloseInChild;     // the parent's ends of pipes, which the child must not hold
  std::string WorkDir;               // where it starts; empty: here
  int Umask = -1;                    // the umask it starts with, unless -1
  rlim_t AddressSpace = 0;           // RLIMIT_AS, unless 0
  int User = -1;                     // the user and group it runs as, unless -1 (takes root)
  bool IgnorePipeSignal = false;     // SIGPIPE ignored, as some service managers start programs
};

/// Starts the child with every signal unblocked and SIGPIPE at its default unless ignored;
/// -1 when it cannot. A child that cannot set itself up exits at once: 120 when a stream
/// cannot be opened, 121 when it cannot become User, 122 when the program cannot be run,
/// 123 when WorkDir cannot be entered.
pid_t StartChild(const TChildRun& run);

/// Waits for the child to end and returns its wait status, its resource use in usage when
/// given. With a limit, a child still running then is killed and *timedOut set (a hang is a
/// fault of its own).
int WaitChild(pid_t pid, rusage* usage = nullptr, std::chrono::seconds limit = {},
              bool* timedOut = nullptr);

/// The exit code, or 128 + the signal that ended it, as a shell gives it.
int ExitCode(int status);

struct TChildResult {
  int Exit = -1;    // -1: it could not start
  std::string Out;  // what went to Stdout, when that is a regular file
  std::string Err;  // likewise Stderr
};

/// Starts the child, waits for it and reads what it wrote.
TChildResult RunChild(const TChildRun& run);

/// The child's command line, quoted for a shell, to rerun a failure by hand.
std::string CommandLine(const std::vector<std::string>& args);

}  // namespace zelvar::testing
