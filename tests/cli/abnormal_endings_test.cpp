// zelvar-convert ended the hard ways: by a signal in the middle of a run, out of memory,
// by a reader that goes away, by an input cut short while it is read, and with output
// paths and fonts that are not what they seem. Each case runs the built program and
// checks how it ended, what it said, and what it left in its folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "byte_text.h"
#include "child_process.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using zelvar::testing::Hex;

const std::string kProgram = ZELVAR_CONVERT_PATH;
const fs::path kSource = ZELVAR_SOURCE_DIR;
const fs::path kAnsi = kSource / "tests/fonts/QVtFixtureAnsi.ttf";
// arabic_lf.txt in the fixture font: BEH ALEF BEH, a line feed, MEEM NOON.
const fs::path kSmallInput = kSource / "tests/cli/data/arabic_lf.txt";
constexpr const char* kSmallOutput = "86 83 48 0D 0A BF 65";
constexpr uid_t kNobody = 65534;

using zelvar::testing::ReadFile;
using zelvar::testing::WriteFile;

// Lines of Arabic words, about 6 MB: far more output than a pipe holds, and more than one
// block is written before the end.
void WriteLargeInput(const fs::path& path) {
  const std::string line =
      "\u0628\u064a\u062a \u0643\u062a\u0627\u0628 \u0645\u0646 \u0628\u0627\u0628 "
      "\u0628\u064a\u062a \u0643\u062a\u0627\u0628 \u0645\u0646 \u0628\u0627\u0628\n";
  std::string text;
  text.reserve(6 << 20);
  while (text.size() < (6 << 20)) text += line;
  WriteFile(path, text);
}

// The program as the child of a fork, so that it can run with limits, as another user, or
// with a signal ignored, and be stopped and watched while it runs.
struct TChild {
  std::vector<std::string> Args;
  std::string Stdin = "/dev/null";
  int StdinPipe = -1;      // the read end, when standard input is a pipe
  int StdinWriteEnd = -1;  // its write end, closed in the child
  std::string Stdout;      // a file; empty: the folder's "stdout"
  bool AppendStdout = false;
  int StdoutPipe = -1;  // the write end, when standard output is a pipe
  int ReadEnd = -1;     // its read end, closed in the child
  std::vector<std::string> Env;
  std::string WorkDir;      // where it starts; empty: here
  int Umask = -1;           // the umask it starts with, when not -1
  rlim_t AddressSpace = 0;  // RLIMIT_AS when not 0
  bool AsNobody = false;
  bool IgnorePipeSignal = false;
  bool StopAfterFirstWrite = false;
};

pid_t Start(const std::string& program, const TChild& c, const fs::path& dir) {
  zelvar::testing::TChildRun child;
  child.Args = {program};
  child.Args.insert(child.Args.end(), c.Args.begin(), c.Args.end());
  child.Env = c.Env;
  if (c.StopAfterFirstWrite) child.Env.emplace_back("ZELVAR_TEST_STOP_AFTER_FIRST_WRITE=1");
  child.Stdin = c.Stdin;
  child.StdinFd = c.StdinPipe;
  child.Stdout = c.Stdout.empty() ? (dir / "stdout").string() : c.Stdout;
  child.AppendStdout = c.AppendStdout;
  child.StdoutFd = c.StdoutPipe;
  child.Stderr = (dir / "stderr").string();
  for (const int end : {c.ReadEnd, c.StdinWriteEnd}) {
    if (end >= 0) child.CloseInChild.push_back(end);
  }
  child.WorkDir = c.WorkDir;
  child.Umask = c.Umask;
  child.AddressSpace = c.AddressSpace;
  child.User = c.AsNobody ? static_cast<int>(kNobody) : -1;
  child.IgnorePipeSignal = c.IgnorePipeSignal;
  return zelvar::testing::StartChild(child);
}

// The wait status, or a failure after a minute: a hang is a fault of its own (a FIFO font
// used to wait for a writer for ever).
int Wait(pid_t pid) {
  bool timedOut = false;
  const int status = zelvar::testing::WaitChild(pid, nullptr, std::chrono::seconds(60), &timedOut);
  if (timedOut) ADD_FAILURE() << "still running after a minute; killed";
  return status;
}

// Waits until the child has stopped itself (ZELVAR_TEST_STOP_AFTER_FIRST_WRITE); when it
// ends instead, *ended is its wait status.
bool WaitStopped(pid_t pid, int* ended) {
  int status = 0;
  if (::waitpid(pid, &status, WUNTRACED) != pid) return false;
  if (WIFSTOPPED(status)) return true;
  *ended = status;
  return false;
}

ino_t InodeOf(const fs::path& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The folder of one case and everything it needs while it runs.
struct TRun {
  // Copies of the program, the font and a small input beside Dir, where another user can
  // reach them wherever the build tree is.
  fs::path Program, Font, Input;
  fs::path Dir;
  fs::path Target;   // Dir / "out.bin" unless a case names another
  fs::path Streams;  // where standard output and error go: beside Dir, not in it
  TChild Child;
  std::function<void(pid_t)> During;  // acts on the running child, then waits for it
  // Writes standard input through a pipe, from a thread of its own, until it returns.
  std::function<void(int fd)> Feed;
  std::size_t Fed = 0;           // bytes Feed wrote before it ended
  std::set<std::string> Before;  // the folder's contents once set up
  ino_t Inode = 0;               // of a file that must stay the same file
  int Ended = -1;                // the wait status, once During has seen it end
};

struct TEnding {
  const char* Name;
  std::function<void(TRun&)> Setup;
  int Exit;             // the exit status, or 128 + the signal that must end it
  const char* Message;  // a part of standard error; "" for none expected
  std::function<void(TRun&)> Check = nullptr;  // anything else to check afterwards
  bool NeedsRoot = false;
  bool NeedsPlainMemory = false;  // RLIMIT_AS: not under the sanitizers' shadow memory
};

void PrintTo(const TEnding& e, std::ostream* os) { *os << e.Name; }

// The program, stopped after its first block of output, is sent a signal.
std::function<void(TRun&)> SignalMidRun(int signal) {
  return [signal](TRun& r) {
    WriteLargeInput(r.Dir / "in.txt");
    r.Child.Args = {"--font-file", r.Font.string(), "--output-file", r.Target.string(),
                    (r.Dir / "in.txt").string()};
    r.Child.StopAfterFirstWrite = true;
    r.During = [signal, &r](pid_t pid) {
      ASSERT_TRUE(WaitStopped(pid, &r.Ended)) << "it did not stop after its first write";
      // Half a result is on the disk under a temporary name.
      std::size_t temporaries = 0;
      for (const std::string& name : Listing(r.Dir)) temporaries += name.starts_with(".out.bin.");
      EXPECT_EQ(temporaries, 1u);
      ::kill(pid, signal);
      ::kill(pid, SIGCONT);
    };
  };
}

// As `yes 'بيت كتاب' | zelvar-convert`: lines without end, until the program stops
// reading. Bounded all the same, so that a run that reads on can be told from one that
// stops, without waiting for ever.
constexpr std::size_t kEndlessBound = 64u << 20;
void FeedEndlessly(TRun& r) {
  r.Feed = [&r](int fd) {
    const std::string line = "\u0628\u064a\u062a \u0643\u062a\u0627\u0628\n";
    std::string block;
    while (block.size() < 64 * 1024) block += line;
    while (r.Fed < kEndlessBound) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      r.Fed += static_cast<std::size_t>(n);
    }
  };
}

enum class TInputBy { Name, StandardInput };

// The input, a file in the run's folder, is also where standard output is appended.
std::function<void(TRun&)> OutputIsTheInput(TInputBy by, std::string outputFile) {
  return [by, outputFile](TRun& r) {
    const std::string earlier = ReadFile(r.Input);
    WriteFile(r.Dir / "in.txt", earlier);
    r.Child.Stdout = (r.Dir / "in.txt").string();
    r.Child.AppendStdout = true;
    r.Child.Args = {"--font-file", r.Font.string()};
    if (!outputFile.empty()) r.Child.Args.insert(r.Child.Args.end(), {"--output-file", outputFile});
    if (by == TInputBy::Name) {
      // Named as a shell user names it, from the folder it is in.
      r.Child.Args.push_back("in.txt");
      r.Child.WorkDir = r.Dir.string();
    } else {
      r.Child.Stdin = (r.Dir / "in.txt").string();
    }
    r.Target.clear();
    r.During = [&r, earlier](pid_t pid) {
      r.Ended = Wait(pid);
      EXPECT_EQ(ReadFile(r.Dir / "in.txt"), earlier) << "written into its own input";
    };
  };
}

// A folder and its files given to nobody, so that a case runs as an ordinary user even
// under root.
void GiveToNobody(const fs::path& path) { ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0); }

// What the program makes of the large input, from a run of its own to standard output.
std::string WholeResult(const TRun& r) {
  TChild child;
  child.Args = {"--font-file", r.Font.string(), (r.Dir / "in.txt").string()};
  child.Stdout = (r.Streams / "whole-result").string();
  EXPECT_EQ(Wait(Start(r.Program.string(), child, r.Streams)), 0);
  return ReadFile(child.Stdout);
}

// A file written in place once the result is complete: a hard-linked one, or one in a
// folder that takes no new file (made so for an ordinary user, also under root).
enum class TInPlace { HardLinked, FolderWithoutRoom };
fs::path StagingFolder(const TRun& r) {
  return r.Dir.parent_path() / (r.Dir.filename().string() + "-tmp");
}
void WrittenInPlace(TRun& r, TInPlace why) {
  WriteFile(r.Target, "earlier result");
  if (why == TInPlace::HardLinked) {
    fs::create_hard_link(r.Target, r.Dir / "other-name.bin");
    return;
  }
  const fs::path staging = StagingFolder(r);
  fs::create_directory(staging);
  if (::geteuid() == 0) {
    // Root may make files in any folder: the case arises only for others.
    GiveToNobody(r.Target);
    GiveToNobody(r.Dir);
    GiveToNobody(staging);
    r.Child.AsNobody = true;
  }
  fs::permissions(r.Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  r.Child.Env = {"TMPDIR=" + staging.string()};
}

// A signal while the complete result is copied into a file written in place: the copy is
// finished first, so that the file holds the whole result, never a fragment of it.
std::function<void(TRun&)> SignalWhileCopying(TInPlace why, int signal) {
  return [why, signal](TRun& r) {
    WriteLargeInput(r.Dir / "in.txt");
    WrittenInPlace(r, why);
    r.Child.Args = {"--font-file", r.Font.string(), "--output-file", r.Target.string(),
                    (r.Dir / "in.txt").string()};
    r.Child.Env.push_back("ZELVAR_TEST_STOP_IN_COPY=1");
    r.During = [signal, &r](pid_t pid) {
      ASSERT_TRUE(WaitStopped(pid, &r.Ended)) << "it did not stop while copying";
      ::kill(pid, signal);
      ::kill(pid, SIGCONT);
    };
  };
}

void WholeResultInPlace(TRun& r) {
  fs::permissions(r.Dir, fs::perms::owner_all);
  const std::string whole = WholeResult(r);
  EXPECT_GT(whole.size(), 1u << 20);
  EXPECT_TRUE(ReadFile(r.Target) == whole) << "not the whole result";
  if (fs::exists(r.Dir / "other-name.bin")) {
    EXPECT_TRUE(ReadFile(r.Dir / "other-name.bin") == whole) << "not the whole result";
    EXPECT_EQ(fs::hard_link_count(r.Target), 2u);
  }
  if (fs::exists(StagingFolder(r))) {
    EXPECT_TRUE(fs::is_empty(StagingFolder(r))) << "the staged copy was left";
  }
}

// A hard-linked file on a disk with room for one copy of the result but not for two: the
// file is left as it was, not cut short halfway through the copy.
void OnADiskWithRoomForOneCopy(TRun& r) {
  // About 3.7 MB of result: staged beside the target it fits, a second copy does not.
  if (::mount("zelvar-small", r.Dir.c_str(), "tmpfs", 0, "size=6m") != 0) {
    // Root in a container may be refused mounts.
    ASSERT_EQ(errno, EPERM) << std::strerror(errno);
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  WriteLargeInput(r.Dir.parent_path() / "in.txt");
  WrittenInPlace(r, TInPlace::HardLinked);
  r.Child.Args = {"--font-file", r.Font.string(), "--output-file", r.Target.string(),
                  (r.Dir.parent_path() / "in.txt").string()};
}

void SmallRun(TRun& r) {
  r.Child.Args = {"--font-file", r.Font.string(), "--output-file", r.Target.string(),
                  r.Input.string()};
}

// A TrueType font whose glyph locations ('loca') are missing: its tag is renamed.
std::string BrokenFont() {
  std::string font = ReadFile(kAnsi);
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(font[at]) << 8 |
                                 static_cast<unsigned char>(font[at + 1]));
  };
  for (unsigned t = 0; t < u16(4); ++t) {
    const std::size_t record = 12 + 16 * t;
    if (font.compare(record, 4, "loca") == 0) font[record + 3] = 'b';
  }
  return font;
}

const std::vector<TEnding> kEndings = {
    {"FifoAsFont",
     [](TRun& r) {
       ASSERT_EQ(::mkfifo((r.Dir / "font.ttf").c_str(), 0600), 0);
       r.Child.Args = {"--font-file", (r.Dir / "font.ttf").string(), "--output-file",
                       r.Target.string(), r.Input.string()};
     },
     2, "font.ttf': it is a named pipe, not a font file"},
    {"DeviceAsFont",
     [](TRun& r) {
       r.Child.Args = {"--font-file", "/dev/zero", "--output-file", r.Target.string(),
                       r.Input.string()};
     },
     2, "cannot use font file '/dev/zero': it is a character device, not a font file"},
    {"InterruptMidRun", SignalMidRun(SIGINT), 128 + SIGINT, ""},
    {"TerminateMidRun", SignalMidRun(SIGTERM), 128 + SIGTERM, ""},
    {"HangUpMidRun", SignalMidRun(SIGHUP), 128 + SIGHUP, ""},
    // A conversion's memory no longer grows with its input, not even from /dev/zero; the
    // trace, which holds every stage of a text of up to 256 KB, is what can still run out.
    {"OutOfMemory",
     [](TRun& r) {
       std::string text;
       while (text.size() < 250'000) text += ReadFile(r.Input);
       text.resize(250'000);
       text.erase(text.find_last_of('\n') + 1);  // whole UTF-8 characters
       WriteFile(r.Input, text);
       r.Child.Args = {"--font-file",   r.Font.string(),   "--trace",
                       "--output-file", r.Target.string(), r.Input.string()};
       r.Child.AddressSpace = 24u << 20;
     },
     2, "zelvar-convert: out of memory\n", nullptr, false, true},
    {"DevStdoutAppendsToTheRedirectedFile",
     [](TRun& r) {
       WriteFile(r.Dir / "log", "before\n");
       r.Child.Stdout = (r.Dir / "log").string();
       r.Child.AppendStdout = true;
       r.Child.Args = {"--font-file", r.Font.string(), "--output-file", "/dev/stdout",
                       r.Input.string()};
       r.Inode = InodeOf(r.Dir / "log");
       r.Target.clear();
     },
     0, "",
     [](TRun& r) {
       EXPECT_EQ(Hex(ReadFile(r.Dir / "log")), Hex("before\n") + " " + kSmallOutput);
       EXPECT_EQ(InodeOf(r.Dir / "log"), r.Inode) << "the file was replaced, not written to";
     }},
    // As cat refuses `cat in.txt >> in.txt`: the output would grow as it is read.
    {"OutputAppendedToTheInputFile", OutputIsTheInput(TInputBy::Name, ""), 2,
     "input file 'in.txt' is the output file"},
    {"OutputAppendedToTheInputOnStandardInput", OutputIsTheInput(TInputBy::StandardInput, ""), 2,
     "standard input is the output file"},
    {"DevStdoutAppendedToTheInputFile", OutputIsTheInput(TInputBy::Name, "/dev/stdout"), 2,
     "input file 'in.txt' is the output file"},
    {"DashIsStandardOutput",
     [](TRun& r) {
       r.Child.Args = {"--font-file", r.Font.string(), "--output-file", "-", r.Input.string()};
       r.Target.clear();
     },
     0, "", [](TRun& r) { EXPECT_EQ(Hex(ReadFile(r.Streams / "stdout")), kSmallOutput); }},
    {"NameOfTheLongestLength",
     [](TRun& r) {
       r.Target = r.Dir / (std::string(251, 'n') + ".bin");
       SmallRun(r);
     },
     0, "", [](TRun& r) { EXPECT_EQ(Hex(ReadFile(r.Target)), kSmallOutput); }},
    // As cat and sort end: killed by the signal, silently; and with the signal ignored by
    // whoever started it, an error of its own.
    {"ReaderGoesAway",
     [](TRun& r) {
       WriteLargeInput(r.Dir / "in.txt");
       r.Child.Args = {"--font-file", r.Font.string(), (r.Dir / "in.txt").string()};
     },
     128 + SIGPIPE, ""},
    {"ReaderGoesAwayWithThePipeSignalIgnored",
     [](TRun& r) {
       WriteLargeInput(r.Dir / "in.txt");
       r.Child.Args = {"--font-file", r.Font.string(), (r.Dir / "in.txt").string()};
       r.Child.IgnorePipeSignal = true;
     },
     2, "cannot write standard output: Broken pipe"},
    // The first failed write ends the run: an endless input is not read on.
    {"ReaderGoesAwayWithThePipeSignalIgnoredFromAnEndlessPipe",
     [](TRun& r) {
       r.Child.Args = {"--font-file", r.Font.string()};
       r.Child.IgnorePipeSignal = true;
       FeedEndlessly(r);
     },
     2, "cannot write standard output: Broken pipe",
     [](TRun& r) { EXPECT_LT(r.Fed, 4u << 20) << "read on after the output had failed"; }},
    // The same for an output file on a full disk.
    {"FullDiskFromAnEndlessPipe",
     [](TRun& r) {
       r.Child.Args = {"--font-file", r.Font.string(), "--output-file", "/dev/full"};
       r.Target.clear();
       FeedEndlessly(r);
     },
     2, "cannot write output file '/dev/full': No space left on device",
     [](TRun& r) { EXPECT_LT(r.Fed, 4u << 20) << "read on after the output had failed"; }},
    {"InputCutShortMidRun",
     [](TRun& r) {
       const fs::path in = r.Dir / "in.txt";
       WriteLargeInput(in);
       r.Child.Args = {"--font-file", r.Font.string(), "--output-file", r.Target.string(),
                       in.string()};
       r.Child.StopAfterFirstWrite = true;
       r.During = [in, &r](pid_t pid) {
         ASSERT_TRUE(WaitStopped(pid, &r.Ended)) << "it did not stop after its first write";
         // At a line's end, so that what is left is valid text of its own.
         const std::string text = ReadFile(in);
         fs::resize_file(in, text.rfind('\n', text.size() / 2) + 1);
         ::kill(pid, SIGCONT);
       };
     },
     2, "it changed while being read: it was "},
    {"ReadOnlyFileIsNotReplaced",
     [](TRun& r) {
       WriteFile(r.Target, "earlier result");
       fs::permissions(r.Target,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       SmallRun(r);
     },
     2, "not replaced, since it is read-only",
     [](TRun& r) { EXPECT_EQ(ReadFile(r.Target), "earlier result"); }},
    {"AnotherUsersFileIsNotReplaced",
     [](TRun& r) {
       WriteFile(r.Target, "earlier result");  // root's, 0644
       GiveToNobody(r.Dir);
       r.Child.AsNobody = true;
       SmallRun(r);
     },
     2, "not replaced, since you may not write it (Permission denied)",
     [](TRun& r) { EXPECT_EQ(ReadFile(r.Target), "earlier result"); }, true},
    {"ReplacedFileKeepsOwnerAndMode",
     [](TRun& r) {
       WriteFile(r.Target, "earlier result");
       GiveToNobody(r.Target);
       fs::permissions(r.Target,
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       SmallRun(r);
     },
     0, "",
     [](TRun& r) {
       EXPECT_EQ(Hex(ReadFile(r.Target)), kSmallOutput);
       struct stat s {};
       ASSERT_EQ(::stat(r.Target.c_str(), &s), 0);
       EXPECT_EQ(s.st_uid, kNobody);
       EXPECT_EQ(s.st_gid, kNobody);
       EXPECT_EQ(s.st_mode & 07777, 0640u);
     },
     true},
    {"NewFileTakesTheUmask",
     [](TRun& r) {
       r.Child.Umask = 027;
       SmallRun(r);
     },
     0, "",
     [](TRun& r) {
       struct stat s {};
       ASSERT_EQ(::stat(r.Target.c_str(), &s), 0);
       EXPECT_EQ(s.st_mode & 07777, 0640u);
     }},
    {"HardLinkedFileIsWrittenInPlace",
     [](TRun& r) {
       WriteFile(r.Target, "earlier result");
       fs::create_hard_link(r.Target, r.Dir / "other-name.bin");
       SmallRun(r);
     },
     0, "",
     [](TRun& r) {
       EXPECT_EQ(Hex(ReadFile(r.Target)), kSmallOutput);
       EXPECT_EQ(Hex(ReadFile(r.Dir / "other-name.bin")), kSmallOutput);
       EXPECT_EQ(fs::hard_link_count(r.Target), 2u);
     }},
    {"InterruptWhileCopyingIntoAHardLinkedFile", SignalWhileCopying(TInPlace::HardLinked, SIGINT),
     128 + SIGINT, "", WholeResultInPlace},
    {"TerminateWhileCopyingIntoAFileInAReadOnlyFolder",
     SignalWhileCopying(TInPlace::FolderWithoutRoom, SIGTERM), 128 + SIGTERM, "",
     WholeResultInPlace},
    {"HardLinkedFileOnADiskWithRoomForOneCopy", OnADiskWithRoomForOneCopy, 2,
     "not replaced, since the disk has no room for a second copy of the result",
     [](TRun& r) {
       EXPECT_TRUE(ReadFile(r.Target) == "earlier result") << "changed";
       EXPECT_TRUE(ReadFile(r.Dir / "other-name.bin") == "earlier result") << "changed";
       EXPECT_EQ(::umount(r.Dir.c_str()), 0) << std::strerror(errno);
     },
     true},
    {"WritableFileInAReadOnlyFolderIsWrittenInPlace",
     [](TRun& r) {
       const fs::path staging = r.Dir.parent_path() / (r.Dir.filename().string() + "-tmp");
       fs::create_directory(staging);
       WriteFile(r.Target, "earlier result");
       if (::geteuid() == 0) {
         // Root may make files in any folder: the case arises only for others.
         GiveToNobody(r.Target);
         GiveToNobody(r.Dir);
         GiveToNobody(staging);
         r.Child.AsNobody = true;
       }
       fs::permissions(r.Dir, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
       r.Child.Env = {"TMPDIR=" + staging.string()};
       SmallRun(r);
     },
     0, "",
     [](TRun& r) {
       EXPECT_EQ(Hex(ReadFile(r.Target)), kSmallOutput);
       const fs::path staging = r.Dir.parent_path() / (r.Dir.filename().string() + "-tmp");
       EXPECT_TRUE(fs::is_empty(staging)) << "the staged copy was left";
       fs::permissions(r.Dir, fs::perms::owner_all);
     }},
    {"FontThatFreeTypeRejects",
     [](TRun& r) {
       WriteFile(r.Dir / "broken.ttf", BrokenFont());
       r.Child.Args = {"--font-file", (r.Dir / "broken.ttf").string(), "--output-file",
                       r.Target.string(), r.Input.string()};
     },
     2,
     "broken.ttf': FreeType cannot load it: locations (loca) table missing (FreeType error "
     "0x90)"},
};

class ConvertCliEnding : public ::testing::TestWithParam<TEnding> {};

// The folder holds, afterwards, what it held before the run and the expected output:
// never a temporary file, and no output at all after a failure.
TEST_P(ConvertCliEnding, EndsCleanly) {
  const TEnding& e = GetParam();
  if (e.NeedsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
#ifdef ZELVAR_SANITIZED
  if (e.NeedsPlainMemory) GTEST_SKIP() << "the sanitizers reserve more than the memory limit";
#endif
  TRun r;
  const fs::path base =
      fs::temp_directory_path() / ("zelvar-endings-" + std::to_string(::getpid()) + "-" + e.Name);
  fs::remove_all(base);
  fs::create_directory(base);
  r.Dir = base / "run";
  fs::create_directory(r.Dir);
  fs::permissions(base, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  r.Target = r.Dir / "out.bin";
  r.Streams = base;
  r.Program = base / "zelvar-convert";
  r.Font = base / kAnsi.filename();
  r.Input = base / kSmallInput.filename();
  fs::copy_file(kProgram, r.Program);
  fs::copy_file(kAnsi, r.Font);
  fs::copy_file(kSmallInput, r.Input);
  using fs::perms;
  const perms readable =
      perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
  fs::permissions(r.Program, readable | perms::owner_exec | perms::group_exec | perms::others_exec);
  fs::permissions(r.Font, readable);
  fs::permissions(r.Input, readable);
  e.Setup(r);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  r.Before = Listing(r.Dir);

  int reader = -1;
  if (std::string_view(e.Name).starts_with("ReaderGoesAway")) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    reader = fds[0];
    r.Child.StdoutPipe = fds[1];
    r.Child.ReadEnd = fds[0];
  }
  int feedEnd = -1;
  if (r.Feed) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    r.Child.StdinPipe = fds[0];
    r.Child.StdinWriteEnd = feedEnd = fds[1];
    // The feeder learns from a failed write, not from a signal, that the program is gone.
    ::signal(SIGPIPE, SIG_IGN);
  }
  const pid_t pid = Start(r.Program.string(), r.Child, r.Streams);
  ASSERT_GT(pid, 0);
  std::thread feeder;
  if (feedEnd >= 0) {
    ::close(r.Child.StdinPipe);
    feeder = std::thread([&r, feedEnd] {
      r.Feed(feedEnd);
      ::close(feedEnd);
    });
  }
  if (reader >= 0) {
    // As head -c 10: a few bytes, then the reading end goes.
    ::close(r.Child.StdoutPipe);
    char first[10];
    EXPECT_EQ(::read(reader, first, sizeof first), 10);
    ::close(reader);
  }
  if (r.During) r.During(pid);
  const int status = r.Ended != -1 ? r.Ended : Wait(pid);
  if (feeder.joinable()) feeder.join();
  const int exit = zelvar::testing::ExitCode(status);
  const std::string err = ReadFile(r.Streams / "stderr");
  SCOPED_TRACE("standard error: " + err);
  EXPECT_EQ(exit, e.Exit);
  if (*e.Message != '\0') {
    EXPECT_NE(err.find(e.Message), std::string::npos);
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line";
  } else {
    EXPECT_EQ(err, "") << "a success, or an ending by signal as cat's, is silent";
  }
  std::set<std::string> expected = r.Before;
  if (e.Exit == 0 && r.Target.parent_path() == r.Dir) expected.insert(r.Target.filename());
  if (e.Exit != 0 && !r.Before.contains(r.Target.filename())) {
    EXPECT_FALSE(fs::exists(r.Target)) << "an output file after a failure";
  }
  EXPECT_EQ(Listing(r.Dir), expected);
  if (e.Check) e.Check(r);
  fs::permissions(r.Dir, fs::perms::owner_all);
  fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConvertCliEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<TEnding>& row) {
                           return std::string(row.param.Name);
                         });

}  // namespace
