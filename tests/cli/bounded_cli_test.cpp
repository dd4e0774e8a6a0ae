// zelvar-convert against inputs and fonts that once made its memory or its output grow
// without bound: a pipe read whole, one long paragraph, CR-only line ends, --trace on a
// large text, a font with negative advances, a font without a kashida glyph.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "byte_text.h"
#include "child_peak_memory.h"
#include "child_process.h"
#include "ft_font.h"
#include "input_text.h"
#include "test_files.h"
#include "test_folder.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"

// Under AddressSanitizer the program keeps freed memory in quarantine and maps shadow
// memory: its resident size says nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
#define ZELVAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVAR_ASAN 1
#endif
#endif
#ifndef ZELVAR_ASAN
#define ZELVAR_ASAN 0
#endif

namespace {

using zelvar::testing::Hex;
namespace fs = std::filesystem;

const std::string kProgram = ZELVAR_CONVERT_PATH;
const fs::path kFonts = fs::path(ZELVAR_SOURCE_DIR) / "tests/fonts";
const std::string kAnsi = (kFonts / "QVtFixtureAnsi.ttf").string();

using zelvar::testing::ReadFile;
using zelvar::testing::WriteFile;

struct TRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
  double PeakMb = 0;  // the child's peak resident set
  std::string Command;
};

class BoundedCli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = zelvar::testing::FreshTestFolder("zelvar-bounded"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with standard input a pipe that `repeat` copies of input are written
  // into (a stream that cannot be read twice); standard output is kept unless discarded.
  TRun Piped(const std::vector<std::string>& args, const std::string& input, std::size_t repeat = 1,
             bool keepOutput = true) {
    TRun run;
    zelvar::testing::TChildRun child;
    child.Args = {kProgram};
    child.Args.insert(child.Args.end(), args.begin(), args.end());
    run.Command = "... | " + zelvar::testing::CommandLine(child.Args);
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return run;
    }
    child.StdinFd = fds[0];
    child.CloseInChild = {fds[1]};
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    if (keepOutput) child.Stdout = out.string();
    child.Stderr = err.string();
    zelvar::testing::ResetPeakMemory();
    const pid_t pid = zelvar::testing::StartChild(child);
    ::close(fds[0]);
    if (pid < 0) {
      ::close(fds[1]);
      ADD_FAILURE() << "cannot start " << kProgram;
      return run;
    }
    // The program may stop reading early (a fault): its end of the pipe then closes.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    bool open = true;
    for (std::size_t i = 0; i < repeat && open; ++i) {
      for (std::size_t done = 0; done < input.size();) {
        const ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
        if (n <= 0) {
          open = false;
          break;
        }
        done += static_cast<std::size_t>(n);
      }
    }
    ::close(fds[1]);
    std::signal(SIGPIPE, previous);
    rusage usage{};
    run.Exit = zelvar::testing::ExitCode(zelvar::testing::WaitChild(pid, &usage));
    run.PeakMb = zelvar::testing::PeakMegabytes(usage);
    if (keepOutput) run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
  }

  // The same with the input as a file named on the command line.
  TRun FromFile(std::vector<std::string> args, const std::string& input, bool keep = true) {
    const fs::path in = dir_ / "input.txt";
    WriteFile(in, input);
    args.push_back(in.string());
    TRun run = Piped(args, {}, 1, keep);
    fs::remove(in);
    return run;
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name != "stdout" && name != "stderr") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// What the engine makes of the whole text at once, in the same font.
std::string WholeConversion(const std::string& utf8, std::int32_t width, bool justify) {
  std::string error;
  const auto font = zelvar::FtFont::FromFile(kAnsi, 0, 16, &error);
  EXPECT_TRUE(font) << error;
  std::string result;
  if (font) {
    zelvar::ConvertText(zelvar::InputFromUtf8(utf8).Input.Text, *font, width, justify, result);
  }
  return result;
}

// Text that meets every place where the input may be cut: words of joining letters,
// lam-alef, a hamza that composes with the ALEF before it, digit runs, and line ends of
// each kind (CR alone, LF alone, CR LF), or none at all.
std::string Text(std::size_t bytes, std::string_view lineEnd) {
  const std::vector<std::string> words = {"بسم",    "الله", "ا\u0654حمد", "سلام",
                                          "1234.5", "شمس",  "لا",         "كتب"};
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += words[i % words.size()];
    text += (i % 11 == 10 && !lineEnd.empty()) ? std::string(lineEnd) : std::string(" ");
  }
  return text;
}

// Row 8: a CFF font whose letters have an advance of -32,767 units and whose kashida has
// 1 unit, at 1638 pt and width 0. Each line "بب" before a run of digits was widened by
// thousands of kashidas: 29 KB of text made 14 MB. Its advances now count as 0.
TEST_F(BoundedCli, NegativeAdvancesCountAsZeroAndTheOutputStaysSmall) {
  std::string input;
  while (input.size() < 29000) input += "بب " + std::string(140, '1') + " ";
  const TRun run = FromFile({"--font-file", (kFonts / "QVtFixtureNegative.otf").string(), "--size",
                             "1638", "--width", "0"},
                            input);
  SCOPED_TRACE(run.Command + "\n" + run.Err);
  EXPECT_EQ(run.Exit, 0);
  EXPECT_LT(run.Out.size(), 2 * input.size());
  EXPECT_EQ(Count(run.Out, "`"), 0u);
  EXPECT_EQ(Count(run.Err, "glyphs have a negative advance, taken as 0 px"), 1u);
}

// Row 14: a font whose code 60 reaches .notdef got 18,441 kashidas at 12 pt, width 50,
// each printed as a box. It gets none, and one warning, only when justifying.
TEST_F(BoundedCli, FontWithoutKashidaGlyphJustifiesNothingAndSaysSoOnce) {
  const std::string font = (kFonts / "QVtFixtureMissingKashida.ttf").string();
  const std::string input = Text(20000, "\n");
  const TRun justified = FromFile({"--font-file", font, "--width", "50"}, input);
  const TRun plain = FromFile({"--font-file", font, "--width", "50", "--no-justify"}, input);
  EXPECT_EQ(justified.Exit, 0) << justified.Err;
  EXPECT_EQ(Hex(justified.Out), Hex(plain.Out));
  EXPECT_EQ(Count(justified.Out, "`"), 0u);
  EXPECT_EQ(Count(justified.Err, "has no kashida glyph"), 1u) << justified.Err;
  EXPECT_EQ(plain.Err, "");
  // The fixture's other fonts do justify the same text.
  const TRun ansi = FromFile({"--font-file", kAnsi, "--width", "50"}, input);
  EXPECT_GT(Count(ansi.Out, "`"), 0u);
}

// Cut at lone CRs, inside long paragraphs, from a file and from a pipe: the bytes are
// those of converting the whole text at once.
TEST_F(BoundedCli, CrOnlyLinesAndLongParagraphsConvertAsTheWholeText) {
  for (const char* lineEnd : {"\r", "", "\r\n", "\n\r"}) {
    const std::string input = Text(300000, lineEnd);
    const std::string expected = WholeConversion(input, 200, true);
    for (bool pipe : {false, true}) {
      const std::vector<std::string> args = {"--font-file", kAnsi, "--width", "200"};
      const TRun run = pipe ? Piped(args, input) : FromFile(args, input);
      SCOPED_TRACE(Hex(lineEnd) + (pipe ? " through a pipe" : " from a file") + "\n" + run.Err);
      EXPECT_EQ(run.Exit, 0);
      EXPECT_EQ(run.Out.size(), expected.size());
      EXPECT_TRUE(run.Out == expected);
    }
  }
}

// Invalid UTF-8 late in a pipe: the lines before that byte's line are out, and nothing of
// it; standard error says where. With --output-file there is no file at all.
TEST_F(BoundedCli, LateInvalidUtf8InAPipeStopsAtALineEnd) {
  const std::string good = Text(100000, "\n");
  const std::size_t lastLf = good.rfind('\n');
  const std::string input = good + "\xFF" + Text(1000, "\n");
  const std::size_t offset = good.size();
  const TRun run = Piped({"--font-file", kAnsi}, input);
  SCOPED_TRACE(run.Err);
  EXPECT_EQ(run.Exit, 2);
  EXPECT_NE(run.Err.find("at byte offset " + std::to_string(offset) + ":"), std::string::npos);
  EXPECT_NE(run.Err.find("stops at a line end before that byte"), std::string::npos);
  EXPECT_TRUE(run.Out == WholeConversion(good.substr(0, lastLf + 1), 352, true));

  const TRun toFile =
      Piped({"--font-file", kAnsi, "--output-file", (dir_ / "out.qv").string()}, input);
  EXPECT_EQ(toFile.Exit, 2);
  EXPECT_EQ(Listing(), std::vector<std::string>{});
}

// The trace holds every stage of the whole text: a text beyond its limit is refused.
TEST_F(BoundedCli, TraceRefusesLongTexts) {
  const TRun run =
      Piped({"--font-file", kAnsi, "--trace", "--output-file", (dir_ / "out.qv").string()},
            Text(600 * 1024, "\n"));
  EXPECT_EQ(run.Exit, 2);
  EXPECT_NE(run.Err.find("--trace shows every stage of a conversion and takes texts of up to "
                         "262144 bytes"),
            std::string::npos)
      << run.Err.substr(0, 500);
  EXPECT_EQ(Listing(), std::vector<std::string>{});
  if (!ZELVAR_ASAN) {
    EXPECT_LT(run.PeakMb, 64);
  }
}

// The limit is in bytes of input, as --help and the README give it: Arabic, two bytes a
// letter in UTF-8, reaches it at half as many letters as Windows-1256 does.
TEST_F(BoundedCli, TraceLimitCountsInputBytes) {
  constexpr std::size_t kLimit = 256 * 1024;
  // Arabic words, then Latin letters to make up exactly `bytes`.
  const auto exactly = [](std::size_t bytes) {
    std::string text = Text(bytes - 64, "\n");
    text.resize(bytes - 64);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80) != 0) text.pop_back();
    text.resize(bytes, 'a');
    return text;
  };
  struct TCase {
    const char* Name;
    std::string Input;
    bool FromFile;
    std::vector<std::string> Options;
    int Exit;
  };
  const std::vector<std::string> cp1256 = {"--input-encoding", "windows-1256"};
  const TCase cases[] = {
      {"UTF-8 at the limit", exactly(kLimit), true, {}, 0},
      {"UTF-8 a byte over, from a file", exactly(kLimit + 1), true, {}, 2},
      {"UTF-8 a byte over, from a pipe", exactly(kLimit + 1), false, {}, 2},
      {"Windows-1256 a byte over", std::string(kLimit + 1, '\xC8'), true, cp1256, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"--font-file", kAnsi, "--trace"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const TRun run = c.FromFile ? FromFile(args, c.Input, false) : Piped(args, c.Input, 1, false);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err.substr(0, 300);
    EXPECT_EQ(
        run.Err.find("takes texts of up to 262144 bytes; this one is longer") != std::string::npos,
        c.Exit != 0);
  }
}

// Memory follows the work, not the input (the goal is 64 MB; a benchmark measures it):
// 200 MB through a pipe as one paragraph, and 50 MB with CR-only line ends, held whole
// before, took 266 MB and 113 MB.
TEST_F(BoundedCli, MemoryStaysSmallForLargeInputs) {
  if (ZELVAR_ASAN) GTEST_SKIP() << "resident memory is not the program's own under ASan";
  const std::string paragraph = Text(1 << 20, "");
  const TRun piped = Piped({"--font-file", kAnsi}, paragraph, 200, false);
  EXPECT_EQ(piped.Exit, 0) << piped.Err;
  EXPECT_LT(piped.PeakMb, 64);

  // Written a block at a time: what this process holds counts in the child's peak.
  const fs::path crOnly = dir_ / "cr-only.txt";
  {
    const std::string block = Text(1 << 20, "\r");
    std::ofstream out(crOnly, std::ios::binary);
    for (int i = 0; i < 50; ++i)
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const TRun file = Piped({"--font-file", kAnsi, crOnly.string()}, {}, 1, false);
  EXPECT_EQ(file.Exit, 0) << file.Err;
  EXPECT_LT(file.PeakMb, 64);
}

// The conversion of Block repeated Repeat times, as a stream of pieces would make it: its
// size and a hash, so that a result of tens of megabytes need not be held twice.
struct TDigest {
  std::size_t Size = 0;
  std::uint64_t Hash = 1469598103934665603ull;
  void Add(std::string_view bytes) {
    Size += bytes.size();
    for (const char c : bytes) Hash = (Hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  friend bool operator==(const TDigest&, const TDigest&) = default;
};

TDigest StreamedConversion(const std::string& block, std::size_t repeat, std::int32_t width) {
  std::string error;
  const auto font = zelvar::FtFont::FromFile(kAnsi, 0, 16, &error);
  EXPECT_TRUE(font) << error;
  TDigest digest;
  if (!font) return digest;
  zelvar::TConvertStream stream(*font, width, true,
                                [&](std::string_view piece) { digest.Add(piece); });
  const std::string text = zelvar::InputFromUtf8(block).Input.Text;
  for (std::size_t i = 0; i < repeat; ++i) stream.Add(text);
  stream.Finish();
  return digest;
}

// Inputs whose lines never break, or whose digit runs never end: each was held whole, and
// a digit run was shaped again from its start with every piece (50 MB of digits took 428 s
// and 248 MB, 50 MB of spaces 150 MB, a 16 M-letter word 88 MB, a paragraph at a width of
// 100 million pixels 80 MB). Now each takes the same few megabytes as any text, and
// converts exactly as a stream of pieces does (which the engine's tests hold to the
// conversion of the whole text).
TEST_F(BoundedCli, LinesThatNeverBreakAndEndlessDigitRunsTakeLittleMemory) {
  if (ZELVAR_ASAN) GTEST_SKIP() << "resident memory is not the program's own under ASan";
  struct Row {
    const char* Name;
    std::string Block;  // repeated to 32 MB
    std::int32_t Width = 352;
  };
  const std::vector<Row> rows = {
      {"digits", "1234567890"},
      {"Arabic-Indic digits", "١٢٣٤٥٦٧٨٩٠"},
      {"a digit, then full stops", "1" + std::string(1023, '.')},
      {"digits and full stops", "1.2.3.4"},
      {"spaces", std::string(1024, ' ')},
      {"NULs", std::string(1024, '\0')},
      {"TABs", std::string(1024, '\t')},
      {"one word", "بسمل"},
      {"a paragraph at a width of 100 million pixels", Text(1 << 16, ""), 100'000'000},
  };
  constexpr std::size_t kSize = 32 << 20;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string block;
    while (block.size() < (1 << 20)) block += row.Block;
    const std::size_t repeat = kSize / block.size();
    const TRun run =
        Piped({"--font-file", kAnsi, "--width", std::to_string(row.Width)}, block, repeat);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_LT(run.PeakMb, 64);
    TDigest got;
    got.Add(run.Out);
    EXPECT_TRUE(got == StreamedConversion(block, repeat, row.Width));
  }
}

// A crafted font, unitsPerEm 16384, every glyph two ems wide and the kashida one unit, at
// 1638 pt and 1200 dpi: each line before a long word took tens of millions of kashidas,
// and 8 KB of text made 67 MB at the lower width. Reaching the width would take more kashidas at a
// joint than typesetting ever uses: those lines stay as they are, and one warning says so.
TEST_F(BoundedCli, KashidasNeverMultiplyTheOutput) {
  const std::string font = (kFonts / "QVtFixtureSliverKashida.ttf").string();
  std::string input;  // 48 KB: lines of one or two long words at either width
  for (int i = 0; i < 24; ++i) {
    input += "بسم ";
    for (int k = 0; k < 1000; ++k) input += "ب";
    input += " ";
  }
  for (const char* width : {"100000000", "1000000000"}) {
    SCOPED_TRACE(width);
    const std::vector<std::string> args = {"--font-file", font,   "--size",  "1638",
                                           "--dpi",       "1200", "--width", width};
    const TRun justified = FromFile(args, input);
    std::vector<std::string> plainArgs = args;
    plainArgs.push_back("--no-justify");
    const TRun plain = FromFile(plainArgs, input);
    EXPECT_EQ(justified.Exit, 0) << justified.Err;
    EXPECT_LT(justified.Out.size(), input.size());
    EXPECT_TRUE(justified.Out == plain.Out);
    EXPECT_EQ(Count(justified.Err,
                    "left unjustified: reaching the width would take more than "
                    "32 kashidas at a joint"),
              1u)
        << justified.Err;
    EXPECT_EQ(plain.Err, "");
  }
}

}  // namespace
