// zelvar-convert --reverse run as a whole process: glyph codes as bytes and as the font's
// characters (an ordinary and a symbol font), read back to the text the forward
// conversion was given; damaged bytes, strict mode, pipes, encodings and the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_text.h"
#include "child_process.h"
#include "test_files.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using zelvar::testing::Hex;
using zelvar::testing::ReadFile;
using zelvar::testing::WriteFile;

const std::string kProgram = ZELVAR_CONVERT_PATH;
const fs::path kSource = ZELVAR_SOURCE_DIR;
const std::string kAnsi = (kSource / "tests/fonts/QVtFixtureAnsi.ttf").string();
const std::string kSymbol = (kSource / "tests/fonts/QVtFixtureSymbol.ttf").string();
const fs::path kProse = kSource / "tests/engine/reverse_data/prose.txt";

using TRun = zelvar::testing::TChildResult;

class ReverseCli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = zelvar::testing::FreshTestFolder("zelvar-reverse-cli"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with input on standard input, from a file or, with pipe, through cat
  // and a pipe.
  TRun Run(std::vector<std::string> args, const std::string& input = {}, bool pipe = false) {
    zelvar::testing::TChildRun child;
    child.Stdin = (dir_ / "stdin").string();
    child.Stdout = (dir_ / "stdout").string();
    child.Stderr = (dir_ / "stderr").string();
    WriteFile(child.Stdin, input);
    args.insert(args.begin(), kProgram);
    if (pipe) {
      const std::string command =
          "cat '" + child.Stdin + "' | " + zelvar::testing::CommandLine(args);
      child.Args = {"/bin/sh", "-c", command};
    } else {
      child.Args = args;
    }
    const TRun run = zelvar::testing::RunChild(child);
    if (run.Exit == -1) ADD_FAILURE() << "cannot start " << child.Args[0];
    return run;
  }

  // The prose converted forward with the fixture font at a width.
  std::string Forward(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--font-file", kAnsi};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(kProse.string());
    const TRun run = Run(args);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    return run.Out;
  }

  fs::path dir_;
};

TEST_F(ReverseCli, CodesComeBackAsTheTextTheyWereMadeFrom) {
  const std::string prose = ReadFile(kProse);
  ASSERT_FALSE(prose.empty());
  for (const std::vector<std::string>& layout : std::vector<std::vector<std::string>>{
           {"--width", "300", "--justify"},
           {"--width", "180", "--no-justify"},
           {"--width", "90", "--justify", "--size", "9", "--dpi", "120"},
           // Lines broken only at spaces are joined by the same rule.
           {"--width", "180", "--no-justify", "--break-at-spaces"},
           {"--width", "300", "--justify", "--break-at-spaces"}}) {
    const std::string codes = Forward(layout);
    std::vector<std::string> args = {"--reverse", "--font-file", kAnsi};
    args.insert(args.end(), layout.begin(), layout.end());
    for (bool pipe : {false, true}) {
      const TRun run = Run(args, codes, pipe);
      EXPECT_EQ(run.Exit, 0) << run.Err;
      EXPECT_EQ(run.Out, prose) << layout[1] << layout.back() << (pipe ? " through a pipe" : "");
      EXPECT_EQ(run.Err, "");
    }
    // Without the options each line of codes stays a line.
    const TRun lines = Run({"--reverse"}, codes);
    EXPECT_EQ(lines.Exit, 0);
    std::size_t lineEnds = 0;
    for (std::size_t at = codes.find("\r\n"); at != std::string::npos;
         at = codes.find("\r\n", at + 2)) {
      ++lineEnds;
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines.Out.begin(), lines.Out.end(), '\n')),
              lineEnds);
  }
}

TEST_F(ReverseCli, FontTextOfAnOrdinaryAndASymbolFontReadsBack) {
  const std::string prose = ReadFile(kProse);
  for (const std::string& font : {kAnsi, kSymbol}) {
    const TRun text =
        Run({"--font-file", font, "--width", "250", "--output", "text", kProse.string()});
    ASSERT_EQ(text.Exit, 0) << text.Err;
    // A symbol font's characters are U+F020 to U+F0FF (EF 80 A0 to EF 83 BF in UTF-8).
    EXPECT_EQ(text.Out.find("\xEF\x80") != std::string::npos, font == kSymbol);
    const TRun back =
        Run({"--reverse", "--input-encoding", "font-text", "--font-file", font, "--width", "250"},
            text.Out);
    EXPECT_EQ(back.Exit, 0) << back.Err;
    EXPECT_EQ(back.Out, prose) << font;
  }
}

TEST_F(ReverseCli, DamagedBytesAreReplacedAndLocatedOrStrictlyRefused) {
  // BEH isolated, a byte no glyph string begins, LAM-ALEF; then a second line.
  const std::string codes = "\x86\x01\xD5\r\n\x86";
  const TRun lenient = Run({"--reverse"}, codes);
  EXPECT_EQ(lenient.Exit, 0);
  EXPECT_EQ(lenient.Out, "\xD9\x84\xD8\xA7\xEF\xBF\xBD\xD8\xA8\n\xD8\xA8");  // LAM ALEF U+FFFD BEH
  EXPECT_NE(lenient.Err.find("1 byte could not be read back, the first at byte offset 1"),
            std::string::npos)
      << lenient.Err;

  // Strict: status 2, the offset, and no output file; an earlier file stays as it was.
  const fs::path target = dir_ / "out.txt";
  WriteFile(target, "earlier");
  for (bool pipe : {false, true}) {
    const TRun strict =
        Run({"--reverse", "--strict", "--output-file", target.string()}, codes, pipe);
    EXPECT_EQ(strict.Exit, 2);
    EXPECT_NE(strict.Err.find("byte offset 1 begins no glyph string"), std::string::npos)
        << strict.Err;
    EXPECT_EQ(ReadFile(target), "earlier");
  }
  const TRun strictOut = Run({"--reverse", "--strict"}, codes);
  EXPECT_EQ(strictOut.Exit, 2);
  EXPECT_EQ(strictOut.Out, "");
  // Clean codes pass strict mode and replace the file whole.
  const TRun clean = Run({"--reverse", "--strict", "--output-file", target.string()}, "\x86");
  EXPECT_EQ(clean.Exit, 0) << clean.Err;
  EXPECT_EQ(ReadFile(target), "\xD8\xA8");
}

TEST_F(ReverseCli, WindowsArabicOutputTraceAndOptionErrors) {
  const TRun cp1256 = Run({"--reverse", "--output-encoding", "windows-1256"}, "\x2C\x86\r\n\xD5");
  EXPECT_EQ(cp1256.Exit, 0);
  EXPECT_EQ(Hex(cp1256.Out), Hex("\xC8\xA1\r\n\xE1\xC7"));  // BEH ARABIC COMMA, LAM ALEF

  const TRun traced = Run({"--reverse", "--trace"}, "\x86\r\n\xD5");
  EXPECT_EQ(traced.Exit, 0);
  EXPECT_EQ(traced.Out, "\xD8\xA8\n\xD9\x84\xD8\xA7");
  EXPECT_NE(traced.Err.find("== line 2 at byte offset 3"), std::string::npos) << traced.Err;

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--strict"},
                                             {"--keep-tatweel"},
                                             {"--output-encoding", "utf-8"},
                                             {"--input-encoding", "bytes"},
                                             {"--reverse", "--input-encoding", "utf-8"},
                                             {"--reverse", "--output", "text"},
                                             {"--reverse", "--output-encoding", "latin-1"}}) {
    const TRun run = Run(args, "x");
    EXPECT_EQ(run.Exit, 2) << args.front();
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("zelvar-convert: "), std::string::npos);
  }
}

}  // namespace
