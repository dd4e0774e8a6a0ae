// The command line's grammar where an end-to-end run would hide it: values that look like
// options, the end of options, and which of two contradicting flags wins.
#include "cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar {
namespace {

using TAction = TCliCommand::TAction;

// The first block passes no arguments at all, so its checks record the defaults a conversion
// starts from; each later block changes one or two options and checks only the fields it touched.
TEST(ParseCliOptions, ReadsValuesFilesAndFlags) {
  {
    // An empty argument list is still a Convert action, not an Error: no input file is required,
    // and InputFile stays empty.
    const TCliCommand c = ParseCliOptions({});
    ASSERT_EQ(c.Action, TAction::Convert);
    EXPECT_EQ(c.Options.Points, 12);
    EXPECT_EQ(c.Options.Width, 352);
    EXPECT_TRUE(c.Options.Justify);
    EXPECT_EQ(c.Options.Encoding, TInputEncoding::Utf8);
    EXPECT_EQ(c.Options.Output, TOutputKind::Bytes);
    EXPECT_EQ(c.Options.Target, TMeasureTarget::Windows);
    EXPECT_EQ(c.Options.Breaks, zelvar::TBreakRule::BetweenRuns);
    EXPECT_EQ(c.Options.InputFile, "");
  }
  {
    // The first --target takes its value from the next argument and the other two use the = form;
    // both spellings set the same field, so the third one decides it.
    const TCliCommand c =
        ParseCliOptions({"--target", "wine", "--target=windows", "--target=wine"});
    ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
    EXPECT_EQ(c.Options.Target, TMeasureTarget::Wine) << "the last one wins";
  }
  {
    // --break-at-spaces takes no value, so in.txt after it is read as the input file while the
    // break rule moves from BetweenRuns to AtSpaces.
    const TCliCommand c = ParseCliOptions({"--break-at-spaces", "in.txt"});
    ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
    EXPECT_EQ(c.Options.Breaks, zelvar::TBreakRule::AtSpaces);
  }
  {
    // A negative width is the option's value, not an option of its own.
    const TCliCommand c = ParseCliOptions({"--width", "-7", "--size=1638", "in.txt"});
    // The argument after --width is taken as its value even though it starts with a dash, so -7
    // becomes the width and in.txt still ends up as the input file.
    ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
    EXPECT_EQ(c.Options.Width, -7);
    EXPECT_EQ(c.Options.Points, 1638);
    EXPECT_EQ(c.Options.InputFile, "in.txt");
  }
  {
    // Flags may repeat without error, and a lone "-" after them is kept as the input file name as
    // written, not read as an option.
    const TCliCommand c = ParseCliOptions({"--no-justify", "--justify", "--justify", "-"});
    ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
    EXPECT_TRUE(c.Options.Justify) << "the last of the two wins";
    EXPECT_EQ(c.Options.InputFile, "-");
  }
  {
    // After "--" no argument is an option, so "--width" becomes the input file and the width keeps
    // its default of 352.
    const TCliCommand c = ParseCliOptions({"--trace", "--", "--width"});
    ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
    EXPECT_TRUE(c.Options.Trace);
    EXPECT_EQ(c.Options.InputFile, "--width") << "after -- every argument is a file";
    EXPECT_EQ(c.Options.Width, 352);
  }
  {
    // Values are taken whole: the family keeps its inner space, and an output file name may begin
    // with a dash.
    const TCliCommand c = ParseCliOptions({"--font", "QV Naskh", "--output-file", "-x.bin"});
    ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
    EXPECT_EQ(c.Options.Family, "QV Naskh");
    EXPECT_EQ(c.Options.OutputFile, "-x.bin");
  }
  // --help gives Help even with a valid option before it and an unknown one after it, so that
  // unknown option does not turn the result into Error.
  EXPECT_EQ(ParseCliOptions({"--width", "1", "--help", "--bogus"}).Action, TAction::Help);
  EXPECT_EQ(ParseCliOptions({"--version"}).Action, TAction::Version);
  // Numbers are read strictly: a leading space, a plus sign or an empty value each give Error,
  // rather than being trimmed or read as 12 or 0.
  EXPECT_EQ(ParseCliOptions({"--size", " 12"}).Action, TAction::Error);
  EXPECT_EQ(ParseCliOptions({"--size", "+12"}).Action, TAction::Error);
  EXPECT_EQ(ParseCliOptions({"--width", ""}).Action, TAction::Error);
}

// Every error of the grammar, with the part of its message that names the cause. The
// program prints the message and exits 2, as the end-to-end tests check for a few of them.
TEST(ParseCliOptions, RejectsWhatTheGrammarDoesNotAllow) {
  // Each case pairs a description, printed when a check fails, with a part of the expected
  // message, so only that part of the wording is held fixed.
  struct Case {
    const char* What;
    std::vector<std::string> Args;
    const char* Message;
  };
  // Most cases add a valid input file so that the only fault is the one named; the missing-value
  // case puts --width last, leaving no argument for it to take.
  const std::vector<Case> cases = {
      {"font and font file together",
       {"--font", "X", "--font-file", "f.ttf", "in.txt"},
       "--font and --font-file cannot be used together"},
      {"size 0", {"--size", "0"}, "--size must be a whole number of points from 1 to 1638"},
      {"size above 1638", {"--size", "1639"}, "--size must be a whole number"},
      {"size with a fraction", {"--size", "12.5"}, "not '12.5'"},
      {"size not a number", {"--size=twelve"}, "not 'twelve'"},
      {"width beyond 32 bits", {"--width", "2147483648"}, "--width must be a whole number"},
      {"width below 32 bits", {"--width", "-2147483649"}, "--width must be a whole number"},
      {"width in hex", {"--width", "0x10"}, "not '0x10'"},
      {"width missing its value", {"in.txt", "--width"}, "option --width needs a value"},
      {"unknown option", {"--frobnicate"}, "unknown option '--frobnicate'"},
      {"value for a flag", {"--justify=yes"}, "option --justify takes no value"},
      {"unknown input encoding",
       {"--input-encoding", "latin-1"},
       "--input-encoding must be utf-8 or windows-1256"},
      {"unknown output kind", {"--output", "html"}, "--output must be bytes or text"},
      {"unknown target", {"--target", "Wine"}, "--target must be windows or wine, not 'Wine'"},
      {"two input files", {"a.txt", "b.txt"}, "more than one input file: 'b.txt'"},
      {"jobs without an output folder", {"--jobs", "2", "a.txt"}, "--jobs needs --output-dir"},
      {"no jobs", {"--jobs", "0", "--output-dir", "d", "a.txt"}, "--jobs must be a whole number"},
      {"output folder without files", {"--output-dir", "d"}, "needs at least one input file"},
      {"standard input into an output folder",
       {"--output-dir", "d", "a.txt", "-"},
       "- has no name"},
      {"output folder and file",
       {"--output-dir", "d", "--output-file", "f", "a"},
       "cannot be used"},
      {"trace of many files", {"--trace", "--output-dir", "d", "a"}, "cannot be used with"},
  };
  // Both checks run for every case, so a failing case reports its What and the full message while
  // the remaining cases still run.
  for (const Case& c : cases) {
    const TCliCommand command = ParseCliOptions(c.Args);
    EXPECT_EQ(command.Action, TAction::Error) << c.What;
    EXPECT_NE(command.Error.find(c.Message), std::string::npos) << c.What << ": " << command.Error;
  }
}

// With an output folder, every file is an input, options and -- as for one file.
TEST(ParseCliOptions, OutputFolderTakesEveryFile) {
  // Options and file names may mix in any order; "--" ends the options, so "--c.txt" joins the
  // files, and all three land in InputFiles in the order given.
  const TCliCommand c =
      ParseCliOptions({"a.txt", "--output-dir=out", "b.txt", "--jobs", "3", "--", "--c.txt"});
  ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
  EXPECT_EQ(c.Options.InputFiles, (std::vector<std::string>{"a.txt", "b.txt", "--c.txt"}));
  EXPECT_EQ(c.Options.OutputDir, "out");
  EXPECT_EQ(c.Options.Jobs, 3);
  // Without --jobs the count stays 0, which the message gives as one job per core.
  EXPECT_EQ(ParseCliOptions({"--output-dir", "out", "a.txt"}).Options.Jobs, 0) << "one per core";
}

// --dpi makes points pixels: it must leave at least one pixel, and stay in its range.
TEST(ParseCliOptions, ResolutionBoundsTheSize) {
  EXPECT_EQ(ParseCliOptions({}).Options.Dpi, 96);
  const TCliCommand c = ParseCliOptions({"--dpi", "120", "--size=12"});
  ASSERT_EQ(c.Action, TAction::Convert) << c.Error;
  EXPECT_EQ(c.Options.Dpi, 120);
  // The largest dpi with the largest size is accepted, so the two upper bounds hold together.
  EXPECT_EQ(ParseCliOptions({"--dpi=1200", "--size", "1638"}).Action, TAction::Convert);
  // 1 pt is 1/72 inch, so at 36 dpi it is 36/72 = 0.5 px, which is accepted; at 35 dpi it is
  // 35/72, about 0.49 px, which is refused below.
  EXPECT_EQ(ParseCliOptions({"--dpi", "36", "--size", "1"}).Action, TAction::Convert);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dpi", "0"}, {"--dpi", "1201"}, {"--dpi", "96.5"}}) {
    const TCliCommand bad = ParseCliOptions(args);
    EXPECT_EQ(bad.Action, TAction::Error) << args[1];
    EXPECT_NE(bad.Error.find("--dpi must be a whole number"), std::string::npos) << bad.Error;
  }
  // 1 pt at 35 dpi is 0.49 px.
  const TCliCommand tiny = ParseCliOptions({"--dpi", "35", "--size", "1"});
  EXPECT_EQ(tiny.Action, TAction::Error);
  // The whole message is compared here, not a part, so it has to name both values exactly as
  // given.
  EXPECT_EQ(tiny.Error, "--size 1 at --dpi 35 is less than one pixel");
}

}  // namespace
}  // namespace zelvar
