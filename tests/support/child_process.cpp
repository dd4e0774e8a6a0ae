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

extern char** environ;

namespace zelvar::testing {

namespace {

std::vector<std::string> Environment(const TChildSpec& spec) {
  std::vector<std::string> env;
  if (spec.InheritEnv) {
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view variable = *e;
      const std::string_view name = variable.substr(0, variable.find('='));
      bool dropped = false;
      for (const std::string& drop : spec.DropEnv) dropped = dropped || name == drop;
      if (!dropped) env.emplace_back(variable);
    }
  }
  env.insert(env.end(), spec.Env.begin(), spec.Env.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t StartChild(const TChildSpec& spec) {
  // Everything the child needs is made before the fork: after it, the child may call only
  // what is safe in a copy of a process that may have had other threads.
  std::vector<std::string> args = spec.Args;
  std::vector<std::string> env = Environment(spec);
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  const int outFlags = O_WRONLY | O_CREAT | (spec.AppendStdout ? O_APPEND : O_TRUNC);

  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int in = spec.StdinFd >= 0 ? spec.StdinFd : ::open(spec.Stdin.c_str(), O_RDONLY);
  const int out = spec.StdoutFd >= 0 ? spec.StdoutFd : ::open(spec.Stdout.c_str(), outFlags, 0644);
  const int err = spec.StderrFd >= 0
                      ? spec.StderrFd
                      : ::open(spec.Stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) ::_exit(120);
  for (const int fd : spec.CloseInChild) ::close(fd);
  if (!spec.WorkDir.empty() && ::chdir(spec.WorkDir.c_str()) != 0) ::_exit(123);
  if (spec.Umask >= 0) ::umask(static_cast<mode_t>(spec.Umask));
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (spec.AddressSpace != 0) {
    const rlimit limit{spec.AddressSpace, spec.AddressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (spec.User >= 0) {
    const auto id = static_cast<uid_t>(spec.User);
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(121);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, spec.IgnorePipeSignal ? SIG_IGN : SIG_DFL);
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
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TChildRun RunChild(const TChildSpec& spec) {
  TChildRun run;
  const pid_t pid = StartChild(spec);
  if (pid < 0) return run;
  run.Exit = ExitCode(WaitChild(pid));
  const auto read = [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? ReadFile(path) : std::string();
  };
  run.Out = read(spec.Stdout);
  run.Err = read(spec.Stderr);
  return run;
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += '\'';
    for (const char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

}  // namespace zelvar::testing
