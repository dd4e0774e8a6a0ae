/*
 * Runs a program as a child process for tests. StartChild prepares the argument and environment
 * strings and their pointer arrays before forking; the child then opens or takes its three
 * streams, closes the parent's pipe ends, enters WorkDir, sets umask, address-space limit and
 * user, clears its signal mask and execs, exiting with fixed codes 120 to 123 when a step fails.
 * WaitChild blocks, or polls until a deadline and then kills; ExitCode maps the status as a shell
 * would; RunChild chains these and reads back the output files.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string_view>
#include <thread>

#include "test_files.h"

// The process's environment list, read only when InheritEnv is set.
extern char** environ;

namespace zelvar::testing {

namespace {

std::vector<std::string> Environment(const TChildRun& run) {
  std::vector<std::string> env;
  if (run.InheritEnv) {
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view variable = *e;
      // The name is the text before the first '='; a variable with no '=' is compared whole.
      const std::string_view name = variable.substr(0, variable.find('='));
      bool dropped = false;
      // An inherited variable is left out when its name equals any DropEnv entry; Env entries are
      // appended afterwards and are not filtered by DropEnv.
      for (const std::string& drop : run.DropEnv) dropped = dropped || name == drop;
      if (!dropped) env.emplace_back(variable);
    }
  }
  env.insert(env.end(), run.Env.begin(), run.Env.end());
  return env;
}

// The pointers point into the strings' own buffers, so those strings must outlive them unchanged;
// the trailing null ends the list as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t StartChild(const TChildRun& run) {
  // Everything the child needs is made before the fork: after it, the child may call only
  // what is safe in a copy of a process that may have had other threads.
  std::vector<std::string> args = run.Args;
  std::vector<std::string> env = Environment(run);
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  // Stdout is emptied unless AppendStdout asks for output to be added at the end.
  const int outFlags = O_WRONLY | O_CREAT | (run.AppendStdout ? O_APPEND : O_TRUNC);

  const pid_t pid = ::fork();
  // The parent returns the child's pid, or -1 when fork failed; only the child, which sees 0, goes
  // on.
  if (pid != 0) return pid;
  const int in = run.StdinFd >= 0 ? run.StdinFd : ::open(run.Stdin.c_str(), O_RDONLY);
  const int out = run.StdoutFd >= 0 ? run.StdoutFd : ::open(run.Stdout.c_str(), outFlags, 0644);
  const int err = run.StderrFd >= 0
                      ? run.StderrFd
                      : ::open(run.Stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // _exit leaves without atexit handlers or flushing stdio buffers copied from the parent.
  if (in < 0 || out < 0 || err < 0) ::_exit(120);
  for (const int fd : run.CloseInChild) ::close(fd);
  // The streams were opened before chdir, so relative stream paths resolve from the parent's
  // directory, not WorkDir.
  if (!run.WorkDir.empty() && ::chdir(run.WorkDir.c_str()) != 0) ::_exit(123);
  if (run.Umask >= 0) ::umask(static_cast<mode_t>(run.Umask));
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (run.AddressSpace != 0) {
    // The same value becomes both the soft and the hard limit, so the child cannot raise it again.
    const rlimit limit{run.AddressSpace, run.AddressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (run.User >= 0) {
    const auto id = static_cast<uid_t>(run.User);
    // Supplementary groups are dropped first and the group is set before the user, because once
    // the process is no longer root it could not change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(121);
  }
  // An empty mask unblocks whatever signals the forking thread had blocked.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, run.IgnorePipeSignal ? SIG_IGN : SIG_DFL);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(122);
}

int WaitChild(pid_t pid, rusage* usage, std::chrono::seconds limit, bool* timedOut) {
  int status = 0;
  if (limit.count() == 0) {
    ::wait4(pid, &status, 0, usage);
    return status;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polls every 5 ms without blocking until wait4 reports this child; a 10 s limit allows about
  // 2000 polls.
  while (::wait4(pid, &status, WNOHANG, usage) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, usage);
      if (timedOut != nullptr) *timedOut = true;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

int ExitCode(int status) {
  // For example, a child killed by signal 9 gives 128 + 9 = 137, as a shell reports it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TChildResult RunChild(const TChildRun& run) {
  TChildResult result;
  const pid_t pid = StartChild(run);
  // When fork fails, Exit stays at -1.
  if (pid < 0) return result;
  result.Exit = ExitCode(WaitChild(pid));
  const auto read = [](const std::string& path) {
    std::error_code error;
    // Only regular files are read, so /dev/null or streams given as descriptors come back empty.
    return std::filesystem::is_regular_file(path, error) ? ReadFile(path) : std::string();
  };
  result.Out = read(run.Stdout);
  result.Err = read(run.Stderr);
  return result;
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += '\'';
    // Each quote becomes '\'' (close, escaped quote, reopen): it's gives 'it'\''s'.
    for (const char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

}  // namespace zelvar::testing
