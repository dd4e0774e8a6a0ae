// zelvar-convert run as a whole process, as a batch job would run it: input files, options,
// the bytes on standard output, the messages and exit codes of every failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "byte_text.h"
#include "child_process.h"
#include "ft_font.h"
#include "input_text.h"
#include "test_files.h"
#include "test_folder.h"
#include "zelvar/convert.h"

namespace {

using zelvar::testing::Hex;

namespace fs = std::filesystem;

const std::string kProgram = ZELVAR_CONVERT_PATH;
const fs::path kSource = ZELVAR_SOURCE_DIR;
const std::string kAnsi = (kSource / "tests/fonts/QVtFixtureAnsi.ttf").string();
const std::string kSymbol = (kSource / "tests/fonts/QVtFixtureSymbol.ttf").string();

std::string Data(const std::string& name) { return (kSource / "tests/cli/data" / name).string(); }

using zelvar::testing::ReadFile;
using zelvar::testing::WriteFile;

struct ProcessRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
  std::string Command;  // to rerun by hand
};

// A scratch folder per test, so that a leftover file is seen and blamed on its own test.
class ConvertCli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = zelvar::testing::FreshTestFolder("zelvar-cli"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program without a display and without QT_QPA_PLATFORM, as on a server, with
  // extraEnv added to the environment, and started through launcher (a program and its
  // arguments) when one is given.
  ProcessRun Exec(const std::vector<std::string>& args, const std::string& input = {},
                  const fs::path& stdoutPath = {}, const std::vector<std::string>& extraEnv = {},
                  const std::vector<std::string>& launcher = {}) {
    zelvar::testing::TChildRun child;
    child.Args = launcher;
    child.Args.push_back(kProgram);
    child.Args.insert(child.Args.end(), args.begin(), args.end());
    child.Env = extraEnv;
    child.DropEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    child.Stdin = (dir_ / "stdin").string();
    child.Stdout = (stdoutPath.empty() ? dir_ / "stdout" : stdoutPath).string();
    child.Stderr = (dir_ / "stderr").string();
    WriteFile(child.Stdin, input);
    const zelvar::testing::TChildResult finished = zelvar::testing::RunChild(child);
    ProcessRun run;
    run.Command = zelvar::testing::CommandLine(child.Args);
    if (finished.Exit == -1) ADD_FAILURE() << "cannot start " << run.Command;
    run.Exit = finished.Exit;
    if (stdoutPath.empty()) run.Out = finished.Out;
    run.Err = finished.Err;
    return run;
  }

  fs::path dir_;
};

struct FileCase {
  const char* What;
  std::string File;
  std::vector<std::string> Args;
  const char* Expected;  // glyph bytes on standard output
};

// Expected bytes worked out from the letter table: BEH ALEF BEH is 48 83 86 in logical
// order (Initial, Final, Isolated), shown right to left; MEEM NOON is 65 BF.
TEST_F(ConvertCli, ConvertsEachKindOfInputToTheSameGlyphBytesInBothFontEncodings) {
  const std::vector<FileCase> cases = {
      {"UTF-8 with LF", "arabic_lf.txt", {}, "86 83 48 0D 0A BF 65"},
      {"UTF-8 with CR LF", "arabic_crlf.txt", {}, "86 83 48 0D 0A BF 65"},
      {"UTF-8 with a byte order mark", "arabic_with_bom.txt", {}, "86 83 48 0D 0A BF 65"},
      {"CR LF, LF, CR and a final LF that leaves an empty last line",
       "arabic_mixed_breaks.txt",
       {},
       "86 83 48 0D 0A BF 65 0D 0A 86 83 48 0D 0A BF 65 0D 0A"},
      {"Windows-1256 with CR LF",
       "arabic_1256_crlf.txt",
       {"--input-encoding", "windows-1256"},
       "86 83 48 0D 0A BF 65"},
      {"Windows-1256 with LF",
       "arabic_1256_lf.txt",
       {"--input-encoding=windows-1256"},
       "86 83 48 0D 0A BF 65"},
      {"presentation forms as copied from a PDF",
       "presentation_forms.txt",
       {},
       "86 83 48 0D 0A BF 65"},
      // BEH FATHA ALEF: the isolated FATHA form must not split the word with a space;
      // the LAM ALEF ligature form becomes LAM ALEF and then the font's lam-alef D5.
      {"presentation forms of a mark and of lam-alef",
       "presentation_marks_lam_alef.txt",
       {},
       "D5 20 83 6E 48"},
      // An emoji, BEEH and a CJK character are missing from Windows-1256: each becomes a
      // space that keeps the BEHs apart.
      {"characters outside Windows-1256", "outside_1256.txt", {}, "20 20 20 86 20 86"},
      {"Arabic-Indic digits read left to right", "arabic_indic_digits.txt", {}, "31 32 20 86"},
      // Width 0: every part is too wide, so the first line is empty and each part has a
      // line of its own.
      {"width 0",
       "two_words.txt",
       {"--width", "0", "--no-justify"},
       "0D 0A 86 83 48 0D 0A 20 0D 0A BF 65"},
      {"the lowest width",
       "two_words.txt",
       {"--width=-2147483648", "--no-justify"},
       "0D 0A 86 83 48 0D 0A 20 0D 0A BF 65"},
      {"the highest width", "two_words.txt", {"--width", "2147483647"}, "BF 65 20 86 83 48"},
  };
  for (const FileCase& c : cases) {
    for (const std::string& font : {kAnsi, kSymbol}) {
      std::vector<std::string> args = {"--font-file", font};
      args.insert(args.end(), c.Args.begin(), c.Args.end());
      args.push_back(Data(c.File));
      const ProcessRun run = Exec(args);
      SCOPED_TRACE(std::string(c.What) + "\n  rerun: " + run.Command + "\n  stderr: " + run.Err);
      EXPECT_EQ(run.Exit, 0);
      EXPECT_EQ(Hex(run.Out), c.Expected);
    }
  }
}

TEST_F(ConvertCli, ReadsStandardInputWithoutFileOrWithDash) {
  const std::string input = ReadFile(Data("arabic_lf.txt"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--font-file", kAnsi},
        std::vector<std::string>{"--font-file", kAnsi, "-"}}) {
    const ProcessRun run = Exec(args, input);
    SCOPED_TRACE(run.Command + "\n" + run.Err);
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(Hex(run.Out), "86 83 48 0D 0A BF 65");
    EXPECT_EQ(run.Err, "");
  }
}

// The characters that reach each glyph: Windows-1252 for the Ansi font (86 is U+2020
// DAGGER, 83 U+0192, BF U+00BF), U+F000 + byte for the symbol font. Line breaks stay CR LF.
TEST_F(ConvertCli, OutputTextGivesTheFontsCharacters) {
  const ProcessRun ansi = Exec({"--font-file", kAnsi, "--output", "text", Data("arabic_lf.txt")});
  EXPECT_EQ(ansi.Exit, 0) << ansi.Err;
  EXPECT_EQ(ansi.Out, "\u2020\u0192H\r\n\u00BFe");
  const ProcessRun symbol = Exec({"--font-file", kSymbol, "--output=text", Data("arabic_lf.txt")});
  EXPECT_EQ(symbol.Exit, 0) << symbol.Err;
  EXPECT_EQ(symbol.Out, "\uF086\uF083\uF048\r\n\uF0BF\uF065");
}

TEST_F(ConvertCli, OutputFileReceivesWhatStandardOutputWould) {
  const fs::path target = dir_ / "out.bin";
  const ProcessRun run =
      Exec({"--font-file", kAnsi, "--output-file", target.string(), Data("arabic_crlf.txt")});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Hex(ReadFile(target)), "86 83 48 0D 0A BF 65");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4)
      << "only stdin, stdout, stderr and out.bin";
}

// A text far larger than the pieces the program converts at a time, with paragraphs of
// every length, some ending on a part too wide for its line: the output is the whole text
// converted in one go, byte for byte, in both output kinds, from a file and from a pipe.
TEST_F(ConvertCli, LargeTextGivesWhatTheEngineGivesForTheWhole) {
  const std::vector<std::string> words = {"بيت", "من", "كتاب", "لا", "١٢٣", "الله", "والمستشفيات"};
  std::string text;
  std::uint32_t seed = 7;
  // One paragraph is longer than many chunks; some lines end in CR alone.
  for (int paragraph = 0; text.size() < 300'000; ++paragraph) {
    for (int w = paragraph == 300 ? 12'000 : paragraph % 23; w >= 0; --w) {
      seed = seed * 1103515245u + 12345u;
      text += words[(seed >> 16) % words.size()] + (w > 0 ? " " : "");
    }
    text += paragraph % 5 == 0 ? "\r\n" : paragraph % 7 == 0 ? "\r" : "\n";
  }
  const fs::path input = dir_ / "large.txt";
  WriteFile(input, text);
  std::string error;
  const auto font = zelvar::FtFont::FromFile(kAnsi, 0, 16, &error);
  ASSERT_TRUE(font) << error;
  std::string expected;
  zelvar::ConvertText(zelvar::InputFromUtf8(text).Input.Text, *font, 40, true, expected);

  const ProcessRun bytes = Exec({"--font-file", kAnsi, "--width", "40", input.string()});
  EXPECT_EQ(bytes.Exit, 0) << bytes.Err;
  EXPECT_TRUE(bytes.Out == expected) << "the output differs from the whole conversion";
  const ProcessRun asText =
      Exec({"--font-file", kAnsi, "--width", "40", "--output", "text", input.string()});
  EXPECT_TRUE(asText.Out == font->toText(expected, "\r\n"))
      << "the text output differs from the whole conversion";
  // Standard input that is a file is read as a file; a pipe is read whole first.
  const ProcessRun redirected = Exec({"--font-file", kAnsi, "--width", "40"}, text);
  EXPECT_EQ(redirected.Exit, 0) << redirected.Err;
  EXPECT_TRUE(redirected.Out == expected) << "the output from standard input differs";
  const fs::path piped = dir_ / "piped.bin";
  const std::string pipeline = "cat '" + input.string() + "' | '" + kProgram + "' --font-file '" +
                               kAnsi + "' --width 40 > '" + piped.string() + "'";
  EXPECT_EQ(std::system(pipeline.c_str()), 0) << pipeline;
  EXPECT_TRUE(ReadFile(piped) == expected) << "the output from a pipe differs";
  // Long enough to be converted in parts side by side: an output file is made of them in
  // order, and a fault in any part leaves no output at all, and is found where it is.
  const fs::path target = dir_ / "out.bin";
  const ProcessRun toFile = Exec(
      {"--font-file", kAnsi, "--width", "40", "--output-file", target.string(), input.string()});
  EXPECT_EQ(toFile.Exit, 0) << toFile.Err;
  EXPECT_TRUE(ReadFile(target) == expected) << "the output file differs";
  fs::remove(target);
  for (const std::size_t at : {text.size() / 8, text.size() * 7 / 8}) {
    const std::size_t lineStart = text.rfind('\n', at) + 1;
    WriteFile(input, text.substr(0, lineStart) + "\xFF" + text.substr(lineStart));
    for (const bool toStdout : {true, false}) {
      std::vector<std::string> args = {"--font-file", kAnsi, input.string()};
      if (!toStdout) args.insert(args.end(), {"--output-file", target.string()});
      const ProcessRun faulty = Exec(args);
      SCOPED_TRACE(faulty.Command);
      EXPECT_EQ(faulty.Exit, 2);
      EXPECT_NE(faulty.Err.find("at byte offset " + std::to_string(lineStart) + ":"),
                std::string::npos)
          << faulty.Err;
      EXPECT_EQ(faulty.Out, "");
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

// A file that is replaced keeps its permissions, and a link keeps pointing at the file,
// which receives the result.
TEST_F(ConvertCli, ReplacedOutputFileKeepsItsModeAndLinks) {
  const fs::path target = dir_ / "out.bin", link = dir_ / "link.bin";
  WriteFile(target, "earlier result");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target.filename(), link);
  const ProcessRun run =
      Exec({"--font-file", kAnsi, "--output-file", link.string(), Data("arabic_crlf.txt")});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Hex(ReadFile(target)), "86 83 48 0D 0A BF 65");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// BEH BEH BEH BEH, space, BEH BEH BEH in the fixture font at 16 px: the parts measure 39, 6
// and 27 pixels, so at width 50 the second word begins a new line and the first line (45 px)
// is the one to widen.
TEST_F(ConvertCli, JustifyWidensOnlyTheLineThatTheWidthEnded) {
  const ProcessRun plain =
      Exec({"--font-file", kAnsi, "--width", "50", "--no-justify", Data("long_line.txt")});
  EXPECT_EQ(plain.Exit, 0) << plain.Err;
  EXPECT_EQ(Hex(plain.Out), "20 85 84 84 48 0D 0A 85 84 48");

  const ProcessRun justified = Exec({"--font-file", kAnsi, "--width", "50", Data("long_line.txt")});
  EXPECT_EQ(justified.Exit, 0) << justified.Err;
  const std::string out = justified.Out;
  const std::size_t crlf = out.find("\r\n");
  ASSERT_NE(crlf, std::string::npos) << Hex(out);
  std::string first = out.substr(0, crlf), withoutKashidas;
  int width = 0;
  for (char c : first) {
    const auto b = static_cast<unsigned char>(c);
    width += 2 + (5 * b) % 13;  // the fixture's advance of b
    if (b != 0x60) withoutKashidas += c;
  }
  EXPECT_NE(first.find('\x60'), std::string::npos) << Hex(out);
  EXPECT_EQ(Hex(withoutKashidas), "20 85 84 84 48");
  EXPECT_GE(width, 50) << Hex(out);
  EXPECT_EQ(Hex(out.substr(crlf)), "0D 0A 85 84 48") << "the last line is never widened";
}

TEST_F(ConvertCli, TraceShowsEveryStageOnStandardError) {
  const ProcessRun run = Exec({"--font-file", kAnsi, "--trace", Data("arabic_lf.txt")});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(Hex(run.Out), "86 83 48 0D 0A BF 65");
  for (const char* expected : {
           "   C8 C7 C8 0D 0A E3 E4\n",
           "codes (7): 44 43 44 113 114 67 68\n",
           "codes after ligatures and digit runs (6): 44 43 44 35 67 68\n",
           "   0: 44 [C8 \u0628] Initial -> 48\n",
           "   2: 44 [C8 \u0628] Isolated -> 86\n",
           "   5: 68 [E4 \u0646] Final -> BF\n",
           "   0: Arabic run, width 27: 86 83 48\n",  // 9 + 7 + 11 px in the fixture
           "   1: line break\n",
           "   0: parts 0..0, no justify, width 27: 86 83 48\n",
           "   1: parts 1..2, no justify, width 21: BF 65\n",
           "   86 83 48 0D 0A BF 65\n",
       }) {
    EXPECT_NE(run.Err.find(expected), std::string::npos) << expected << "\nin:\n" << run.Err;
  }
}

// BEH, space, BEH, full stop in the fixture font at 16 px: 9 + 6 + 9 + 11 = 35 pixels. At
// width 30 the full stop stands alone by default; breaking at spaces, it stays with its
// word, and the space stays at the end of the first line.
TEST_F(ConvertCli, BreakAtSpacesKeepsPunctuationWithItsWord) {
  const fs::path input = dir_ / "stop.txt";
  WriteFile(input, "ب ب.");
  const ProcessRun byRuns =
      Exec({"--font-file", kAnsi, "--width", "30", "--no-justify", input.string()});
  EXPECT_EQ(byRuns.Exit, 0) << byRuns.Err;
  EXPECT_EQ(Hex(byRuns.Out), "86 20 86 0D 0A 2E");
  const ProcessRun atSpaces = Exec({"--font-file", kAnsi, "--width", "30", "--no-justify",
                                    "--break-at-spaces", "--trace", input.string()});
  EXPECT_EQ(atSpaces.Exit, 0) << atSpaces.Err;
  EXPECT_EQ(Hex(atSpaces.Out), "20 86 0D 0A 2E 86");
  EXPECT_NE(atSpaces.Err.find("   2: word, width 20: 2E 86\n"), std::string::npos) << atSpaces.Err;
  EXPECT_NE(atSpaces.Err.find("breaking at spaces"), std::string::npos) << atSpaces.Err;

  const ProcessRun withValue = Exec({"--break-at-spaces=yes", input.string()});
  EXPECT_EQ(withValue.Exit, 2);
  EXPECT_NE(withValue.Err.find("--break-at-spaces takes no value"), std::string::npos)
      << withValue.Err;

  // Through a pipe the text is converted as it comes, in the single pass cut anywhere;
  // it must break as the engine breaks the whole text.
  std::string text;
  for (int i = 0; i < 20'000; ++i) text += i % 7 == 0 ? "(كتاب). " : "بيت ";
  std::string error;
  const auto font = zelvar::FtFont::FromFile(kAnsi, 0, 16, &error);
  ASSERT_TRUE(font) << error;
  std::string expected;
  zelvar::ConvertText(zelvar::InputFromUtf8(text).Input.Text, *font, 60, true, expected, nullptr,
                      zelvar::TBreakRule::AtSpaces);
  WriteFile(input, text);
  const fs::path piped = dir_ / "piped.bin";
  const std::string pipeline = "cat '" + input.string() + "' | '" + kProgram + "' --font-file '" +
                               kAnsi + "' --width 60 --break-at-spaces > '" + piped.string() + "'";
  EXPECT_EQ(std::system(pipeline.c_str()), 0) << pipeline;
  EXPECT_TRUE(ReadFile(piped) == expected) << "the output from a pipe differs";
}

// A desktop at 120 dpi makes 12 pt 20 px, which at 96 dpi is 15 pt: both runs measure
// in the same font size and break the same lines.
TEST_F(ConvertCli, ResolutionMakesPointsPixels) {
  const auto run = [&](const std::vector<std::string>& size) {
    std::vector<std::string> args = {"--font-file", kAnsi, "--trace", "--width", "50"};
    args.insert(args.end(), size.begin(), size.end());
    args.push_back(Data("long_line.txt"));
    const ProcessRun r = Exec(args);
    EXPECT_EQ(r.Exit, 0) << r.Err;
    return r;
  };
  const ProcessRun at120 = run({"--dpi", "120", "--size", "12"});
  EXPECT_EQ(at120.Err.rfind("== font: QVtFixtureAnsi, 20 px\n", 0), 0u) << at120.Err;
  const ProcessRun at96 = run({"--size", "15"});
  EXPECT_EQ(at96.Err, at120.Err);
  EXPECT_EQ(Hex(at96.Out), Hex(at120.Out));
  EXPECT_NE(run({"--size", "12"}).Err, at120.Err) << "the resolution made no difference";
}

TEST_F(ConvertCli, CountsCharactersOutsideWindows1256Once) {
  const ProcessRun run = Exec({"--font-file", kAnsi, Data("outside_1256.txt")});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Err, "zelvar-convert: 3 characters not in Windows-1256 became spaces\n");
}

TEST_F(ConvertCli, CountsLeftOutMarksApartFromSpaces) {
  const ProcessRun run = Exec({"--font-file", kAnsi, Data("dropped_marks.txt")});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Err,
            "zelvar-convert: 1 character not in Windows-1256 became spaces\n"
            "zelvar-convert: 2 marks not in Windows-1256 left out\n");
}

struct ErrorCase {
  const char* What;
  std::vector<std::string> Args;
  const char* Message;  // a part of the message on standard error
};

// Every failure: exit code 2, the cause on standard error, nothing on standard output, and
// no output file, not even a partial one.
TEST_F(ConvertCli, FailuresNameTheirCauseAndLeaveNoOutput) {
  const std::string in = Data("arabic_lf.txt");
  const std::vector<ErrorCase> cases = {
      {"family not installed: no substitute",
       {"--font", "QVtFixtureAnsi", in},
       "font family 'QVtFixtureAnsi' is not installed"},
      {"font file missing",
       {"--font-file", "/nonexistent/font.ttf", in},
       "cannot use font file '/nonexistent/font.ttf'"},
      {"not a font", {"--font-file", in, in}, "not a font file"},
      {"font and font file together",
       {"--font", "X", "--font-file", kAnsi, in},
       "--font and --font-file cannot be used together"},
      {"invalid UTF-8",
       {"--font-file", kAnsi, Data("invalid_utf8.txt")},
       "at byte offset 2: overlong encoding"},
      // The grammar's own errors are tested in-process (cli_options_test.cpp); these few
      // show that any of them ends the program as every other failure does.
      {"size with a fraction", {"--size", "12.5", in}, "not '12.5'"},
      {"width missing its value", {in, "--width"}, "option --width needs a value"},
      {"unknown option", {"--frobnicate", in}, "unknown option '--frobnicate'"},
      {"input file missing",
       {"--font-file", kAnsi, "/nonexistent/input.txt"},
       "cannot read input file '/nonexistent/input.txt'"},
      {"input is a folder", {"--font-file", kAnsi, kSource.string()}, "cannot read input file"},
  };
  const fs::path target = dir_ / "out.bin";
  for (const ErrorCase& c : cases) {
    std::vector<std::string> args = {"--output-file", target.string()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const ProcessRun run = Exec(args);
    SCOPED_TRACE(std::string(c.What) + "\n  rerun: " + run.Command);
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.rfind("zelvar-convert: ", 0), 0u) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(fs::exists(target));
  }
}

TEST_F(ConvertCli, UnwritableOutputFailsAndLeavesNoFile) {
  const ProcessRun missingFolder =
      Exec({"--font-file", kAnsi, "--output-file", (dir_ / "no/such/folder/out.bin").string(),
            Data("arabic_lf.txt")});
  EXPECT_EQ(missingFolder.Exit, 2);
  EXPECT_NE(missingFolder.Err.find("cannot write output file"), std::string::npos)
      << missingFolder.Err;

  // Into a folder that cannot be written: neither the target nor a temporary file appears.
  // Root writes anywhere by its capability to override file modes (and CI runs as root),
  // so there the program runs without that capability, as root still.
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const std::vector<std::string> withoutOverride = {"/usr/bin/setpriv",
                                                    "--bounding-set=-dac_override,-dac_read_search",
                                                    "--inh-caps=-dac_override,-dac_read_search"};
  const ProcessRun run = Exec(
      {"--font-file", kAnsi, "--output-file", (locked / "out.bin").string(), Data("arabic_lf.txt")},
      {}, {}, {}, ::geteuid() == 0 ? withoutOverride : std::vector<std::string>{});
  EXPECT_EQ(run.Exit, 2) << run.Command << "\n" << run.Err;
  EXPECT_NE(run.Err.find("cannot write output file"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::is_empty(locked));
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(ConvertCli, FullStandardOutputIsAnError) {
  const ProcessRun run = Exec({"--font-file", kAnsi, Data("arabic_lf.txt")}, {}, "/dev/full");
  EXPECT_EQ(run.Exit, 2);
  EXPECT_NE(run.Err.find("cannot write standard output"), std::string::npos) << run.Err;
}

// Output to a device or a pipe must go into it: a new file renamed over the path would
// replace the pipe (or, for root, /dev/stdout) with a plain file.
TEST_F(ConvertCli, OutputFileThatIsAPipeIsWrittenInPlace) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opened for reading without blocking, so that the program's open for writing returns at
  // once and nothing waits for a writer that may never come.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ProcessRun run =
      Exec({"--font-file", kAnsi, "--output-file", pipe.string(), Data("arabic_lf.txt")});
  char buf[64];
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(Hex(std::string_view(buf, n > 0 ? static_cast<std::size_t>(n) : 0)),
            "86 83 48 0D 0A BF 65");
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(ConvertCli, AnEarlierOutputFileSurvivesAFailedRun) {
  const fs::path target = dir_ / "out.bin";
  WriteFile(target, "earlier result");
  const ProcessRun run =
      Exec({"--font-file", kAnsi, "--output-file", target.string(), Data("invalid_utf8.txt")});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(ReadFile(target), "earlier result");
}

TEST_F(ConvertCli, HelpAndVersion) {
  const ProcessRun help = Exec({"--help"});
  EXPECT_EQ(help.Exit, 0);
  EXPECT_EQ(help.Out.rfind("Usage: zelvar-convert ", 0), 0u) << help.Out;
  const ProcessRun version = Exec({"--version"});
  EXPECT_EQ(version.Exit, 0);
  EXPECT_EQ(version.Out, std::string("zelvar-convert ") + ZELVAR_VERSION + "\n");
}

// A family is found among the installed fonts (here: the fixtures, through a fontconfig
// setup of their own) and the bundled ones by its name, in any case, and by nothing else.
TEST_F(ConvertCli, FamilyIsFoundByItsNameAlone) {
  const fs::path config = dir_ / "fonts.conf";
  WriteFile(config, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                        (kSource / "tests/fonts").string() + "</dir><cachedir>" +
                        (dir_ / "cache").string() + "</cachedir></fontconfig>\n");
  const std::vector<std::string> env = {"FONTCONFIG_FILE=" + config.string()};
  const auto text = [&](const std::vector<std::string>& font) {
    std::vector<std::string> args = font;
    args.insert(args.end(), {"--output", "text", Data("arabic_lf.txt")});
    const ProcessRun run = Exec(args, {}, {}, env);
    EXPECT_EQ(run.Exit, 0) << run.Command << "\n" << run.Err;
    return run.Out;
  };
  EXPECT_EQ(text({"--font", "qvtfixturesymbol"}), text({"--font-file", kSymbol}));
  EXPECT_EQ(text({"--font", "QVtFixtureAnsi"}), text({"--font-file", kAnsi}));
  EXPECT_NE(text({"--font", "QVtFixtureAnsi"}), text({"--font", "QVtFixtureSymbol"}));
  EXPECT_EQ(text({"--font", "QVZELVARNASKH"}),
            text({"--font-file", (kSource / "fonts/QVZelvarNaskh.ttf").string()}));

  const ProcessRun spaced = Exec({"--font", "QVtFixture Ansi", Data("arabic_lf.txt")}, {}, {}, env);
  EXPECT_EQ(spaced.Exit, 2);
  EXPECT_NE(spaced.Err.find("font family 'QVtFixture Ansi' is not installed"), std::string::npos)
      << spaced.Err;
}

// Without --font the default family is used, or else the bundled one, saying so; with
// neither installed that is an error, never a substitute.
TEST_F(ConvertCli, DefaultFontFallsBackOnlyToTheBundledFont) {
  if (std::system("fc-list : family 2>/dev/null | grep -qix 'QVtTarvelLight'") == 0) {
    GTEST_SKIP() << "QVtTarvelLight is installed here";
  }
  bool bundled = false;
  if (fs::exists(kSource / "fonts")) {
    for (const auto& entry : fs::directory_iterator(kSource / "fonts")) {
      bundled = bundled || entry.path().filename().string().starts_with("QVZelvarNaskh");
    }
  }
  const ProcessRun run = Exec({Data("arabic_lf.txt")});
  if (bundled) {
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Err.find("using the bundled font 'QVZelvarNaskh'"), std::string::npos) << run.Err;
    EXPECT_EQ(Hex(run.Out), "86 83 48 0D 0A BF 65");
  } else {
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find("'QVtTarvelLight' is not installed, and the bundled font "
                           "'QVZelvarNaskh' was not found"),
              std::string::npos)
        << run.Err;
  }
}

}  // namespace
