// zelvar-convert FILE... --output-dir DIR as a whole process: every result as a single run
// writes it, bad files reported and passed over, a signal ending the run without leaving
// an unfinished file, and the progress line on a terminal only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "cli_test_paths.h"
#include "test_files.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

using zelvar::testing::ReadFile;
using zelvar::testing::WriteFile;

using zelvar::testing::CliData;
using zelvar::testing::kAnsiFont;
using zelvar::testing::kConvertProgram;

using TRunResult = zelvar::testing::TChildResult;

class BatchCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zelvar::testing::FreshTestFolder("zelvar-batch");
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the program with standard error on errFd (else a file), env added.
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
              int errFd = -1) {
    zelvar::testing::TChildRun child;
    child.Args = {kConvertProgram};
    child.Args.insert(child.Args.end(), args.begin(), args.end());
    child.Env = env;
    child.Stdout = (dir_ / "stdout").string();
    child.Stderr = (dir_ / "stderr").string();
    child.StderrFd = errFd;
    return zelvar::testing::StartChild(child);
  }

  TRunResult Finish(pid_t pid) {
    TRunResult r;
    r.Exit = zelvar::testing::ExitCode(zelvar::testing::WaitChild(pid));
    r.Out = ReadFile(dir_ / "stdout");
    r.Err = ReadFile(dir_ / "stderr");
    return r;
  }

  TRunResult Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  // What a single run writes on standard output for one file.
  std::string Single(const std::vector<std::string>& options, const std::string& file) {
    std::vector<std::string> args = options;
    args.push_back(file);
    const TRunResult r = Run(args);
    EXPECT_EQ(r.Exit, 0) << file << ": " << r.Err;
    return r.Out;
  }

  std::set<std::string> OutputNames() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
      names.insert(entry.path().filename());
    }
    return names;
  }

  fs::path dir_;
};

// Each result is byte for byte what a single run with the same options writes, whatever
// thread converted it, and the messages of each file name it.
TEST_F(BatchCli, EveryResultIsASingleRunsResult) {
  const std::vector<std::string> inputs = {
      CliData("arabic_lf.txt"),       CliData("arabic_crlf.txt"), CliData("outside_1256.txt"),
      CliData("dropped_marks.txt"),   CliData("long_line.txt"),   CliData("presentation_forms.txt"),
      CliData("arabic_with_bom.txt"), CliData("two_words.txt"),
  };
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"--font-file", kAnsiFont},
           {"--font-file", kAnsiFont, "--output", "text", "--no-justify", "--width", "90"}}) {
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--jobs", "3", "--output-dir", (dir_ / "out").string()});
    args.insert(args.end(), inputs.begin(), inputs.end());
    const TRunResult r = Run(args);
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(OutputNames().size(), inputs.size()) << "only the results, no temporary file";
    for (const std::string& input : inputs) {
      const fs::path result = dir_ / "out" / fs::path(input).filename();
      EXPECT_EQ(ReadFile(result), Single(options, input)) << input << " with " << options.size();
    }
    EXPECT_NE(r.Err.find("zelvar-convert: " + CliData("outside_1256.txt") + ": 3 characters"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(r.Err.find("files, "), std::string::npos) << "no progress off a terminal";
  }
}

// A file that cannot be converted, or has nowhere of its own to go, fails alone: the rest
// are converted, its earlier result stays as it was, the summary names exactly the failed
// files, and the status is 2.
TEST_F(BatchCli, BadFilesFailAloneAndAreSummed) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  WriteFile(dir_ / "a" / "same.txt", "\xD8\xA8\n");
  WriteFile(dir_ / "b" / "same.txt", "\xD8\xAA\n");
  WriteFile(dir_ / "invalid.txt", "\xD8\xA8\xC0\xAF\n");
  WriteFile(dir_ / "out" / "invalid.txt", "earlier result");
  // Read once, converted as it is read: the lines before the fault are already in the
  // unfinished result when it comes, and must not be left.
  std::string late;
  while (late.size() < 100000)
    late += "\xD8\xA8\xD9\x8A\xD8\xAA \xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8\n";
  const std::string lateFault = std::to_string(late.size() + 3);
  WriteFile(dir_ / "late.txt", late + "\xD8\xA8 \xC0\xAF\n");
  const std::vector<std::string> good = {
      CliData("arabic_lf.txt"), (dir_ / "a" / "same.txt").string(), CliData("two_words.txt")};
  const std::vector<std::string> bad = {
      (dir_ / "invalid.txt").string(),    (dir_ / "missing.txt").string(),
      (dir_ / "b" / "same.txt").string(), (dir_ / "a").string(),
      (dir_ / "a" / "..").string(),       (dir_ / "late.txt").string()};
  std::vector<std::string> args = {
      "--font-file", kAnsiFont, "--output-dir", (dir_ / "out").string(),
      good[0],       bad[0],    bad[1],         good[1],
      bad[2],        bad[3],    good[2],        bad[4],
      bad[5]};
  const TRunResult r = Run(args);
  EXPECT_EQ(r.Exit, 2) << r.Err;
  for (const std::string& input : good) {
    EXPECT_EQ(ReadFile(dir_ / "out" / fs::path(input).filename()),
              Single({"--font-file", kAnsiFont}, input))
        << input;
  }
  EXPECT_EQ(ReadFile(dir_ / "out" / "invalid.txt"), "earlier result");
  EXPECT_EQ(OutputNames(),
            (std::set<std::string>{"arabic_lf.txt", "same.txt", "two_words.txt", "invalid.txt"}));
  const std::string heading = "zelvar-convert: 6 of 9 files failed:\n";
  const std::size_t summary = r.Err.find(heading);
  ASSERT_NE(summary, std::string::npos) << r.Err;
  std::string listed;
  for (const std::string& input : bad) listed += "  " + input + "\n";
  EXPECT_EQ(r.Err.substr(summary + heading.size()), listed) << "in the order given";
  for (const std::string& input : bad) {
    EXPECT_NE(r.Err.find("zelvar-convert: " + input + ": "), std::string::npos)
        << input << " has its own message:\n"
        << r.Err;
  }
  EXPECT_NE(r.Err.find("would replace that of '" + good[1] + "'"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("late.txt' at byte offset " + lateFault + ": overlong"), std::string::npos)
      << r.Err;
}

// A signal in the middle of a run ends it as it ends a single run, and leaves only whole
// results: every file in the folder is complete, and no temporary file is left.
TEST_F(BatchCli, SignalLeavesOnlyWholeResults) {
  std::string text;
  while (text.size() < (3 << 20))
    text += "\xD8\xA8\xD9\x8A\xD8\xAA \xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8\n";
  std::vector<std::string> args = {"--font-file", kAnsiFont,      "--jobs",
                                   "2",           "--output-dir", (dir_ / "out").string()};
  for (int i = 0; i < 6; ++i) {
    const fs::path input = dir_ / ("in" + std::to_string(i) + ".txt");
    WriteFile(input, text);
    args.push_back(input.string());
  }
  const std::string whole = Single({"--font-file", kAnsiFont}, args.back());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t pid = Start(args, {"ZELVAR_TEST_STOP_AFTER_FIRST_WRITE=1"});
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the run ended before its first write";
    EXPECT_FALSE(OutputNames().empty()) << "a file is being written";
    ::kill(pid, signal);
    // Every file stops the run after its first write: continued until the signal ends it.
    for (::kill(pid, SIGCONT); ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);) {
      ::kill(pid, SIGCONT);
    }
    const TRunResult r{zelvar::testing::ExitCode(status), "", ReadFile(dir_ / "stderr")};
    EXPECT_EQ(r.Exit, 128 + signal) << r.Err;
    for (const std::string& name : OutputNames()) {
      EXPECT_FALSE(name.starts_with(".")) << "left over: " << name;
      EXPECT_EQ(ReadFile(dir_ / "out" / name) == whole, true) << name << " is incomplete";
    }
  }
}

// On a terminal, standard error shows the count, the bytes and the rate, and ends the
// line once all are done.
TEST_F(BatchCli, ProgressOnATerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const pid_t pid =
      Start({"--font-file", kAnsiFont, "--output-dir", (dir_ / "out").string(),
             CliData("arabic_lf.txt"), CliData("arabic_crlf.txt"), CliData("long_line.txt")},
            {}, slave);
  ::close(slave);
  std::string shown;
  char block[4096];
  for (ssize_t n; (n = ::read(master, block, sizeof block)) > 0;)
    shown.append(block, static_cast<std::size_t>(n));
  ::close(master);
  const TRunResult r = Finish(pid);
  EXPECT_EQ(r.Exit, 0) << shown;
  const std::size_t bytes = fs::file_size(CliData("arabic_lf.txt")) +
                            fs::file_size(CliData("arabic_crlf.txt")) +
                            fs::file_size(CliData("long_line.txt"));
  EXPECT_NE(shown.find("zelvar-convert: 3/3 files, " + std::to_string(bytes) + " B"),
            std::string::npos)
      << shown;
  EXPECT_TRUE(shown.ends_with("\x1b[K\r\n")) << "the last line is ended: " << shown;
}

// The folder must be there; nothing is converted otherwise.
TEST_F(BatchCli, MissingFolderIsAnError) {
  const TRunResult r = Run({"--font-file", kAnsiFont, "--output-dir", (dir_ / "nowhere").string(),
                            CliData("arabic_lf.txt")});
  EXPECT_EQ(r.Exit, 2);
  EXPECT_NE(r.Err.find("cannot write into output folder"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

}  // namespace
