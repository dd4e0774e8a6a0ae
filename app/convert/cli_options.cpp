/*
 * Turns the argument list into a TCliCommand in one pass, then checks the combinations that can
 * only be judged once every option is read. Each option sets a field of TCliOptions, records that
 * it was given (encodingGiven, outputGiven, reverseOnly), or ends parsing at once with an error,
 * help or version. Arguments that are files are collected and handed to TakeInputFiles, which
 * chooses between a single run and an --output-dir batch. Numbers pass through WholeNumber, which
 * admits only plain decimal integers within a range. CliUsage builds the help text, with the
 * default family names and the point-size limit filled in from their constants.
 */
#include "cli_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "screen_units.h"

namespace zelvar {

namespace {

// Far beyond any screen's; it keeps the largest size (1638 pt) within what FreeType sizes.
constexpr int kMaxDpi = 1200;

// Whole decimal numbers only: "12", "-5"; not "12.5", "+3", " 7", "1e3" or "0x10", which
// a batch script more likely passed by mistake than on purpose.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes an optional minus sign but no plus, whitespace or base prefix, and fails on
  // empty text and on values outside int64.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr != end refuses trailing characters: "12.5" stops at the dot and "1e3" at the e, so both
  // fail instead of being read as 12 and 1.
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

// Beyond any machine's cores: each job holds a font and a few hundred kilobytes.
constexpr int kMaxJobs = 256;

// One input for standard output or --output-file; any number with --output-dir, which
// names each result after its input, so standard input (which has no name) is not one.
std::optional<std::string> TakeInputFiles(std::vector<std::string> files, TCliOptions& o) {
  // A returned string is the failure message; nullopt means the files were accepted. Without
  // --output-dir, no file leaves InputFile empty, which reads standard input.
  if (o.OutputDir.empty()) {
    if (files.size() > 1) {
      // The message quotes the second file, the first one that cannot be used.
      return "more than one input file: '" + files[1] + "' (--output-dir converts several)";
    }
    // Jobs is non-zero only when --jobs was given, since parsing accepts 1 to kMaxJobs and the
    // default is 0.
    if (o.Jobs != 0) return std::string("--jobs needs --output-dir");
    if (!files.empty()) o.InputFile = files[0];
    return std::nullopt;
  }
  // These checks run in this order, so a command with several of these faults is told only of the
  // first.
  if (files.empty()) return std::string("--output-dir needs at least one input file");
  if (std::find(files.begin(), files.end(), "-") != files.end()) {
    return std::string("--output-dir names each result after its input file; - has no name");
  }
  if (!o.OutputFile.empty())
    return std::string("--output-dir and --output-file cannot be used together");
  if (o.Trace)
    return std::string("--trace shows one conversion and cannot be used with --output-dir");
  o.InputFiles = std::move(files);
  return std::nullopt;
}

}  // namespace

TCliCommand ParseCliOptions(const std::vector<std::string>& args) {
  TCliCommand command;
  TCliOptions& o = command.Options;
  // Every error returns at once through this lambda, which returns a copy of the command with
  // Action set to Error; fields set by earlier options stay in it.
  const auto fail = [&](std::string message) {
    command.Action = TCliCommand::TAction::Error;
    command.Error = std::move(message);
    return command;
  };
  std::vector<std::string> files;
  bool optionsEnded = false;
  bool encodingGiven = false;
  std::vector<std::string> reverseOnly;  // options given that only --reverse takes
  bool outputGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" is standard input, so it counts as a file though it starts with a dash; after
    // "--" every argument is a file, a later "--" included.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value and --name value are both accepted.
    std::string_view name = arg;
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--font-file=a=b" gives the path "a=b", and "--font=" gives an
    // empty value that is refused further down.
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = std::string(arg.substr(eq + 1));
    }
    const auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      // A separate value is the next argument whatever it looks like: "--font --size" takes
      // "--size" as the family, and the increment makes the loop skip it.
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    const auto flag = [&](bool& target, bool set) {
      // An inline value on a flag, as in "--strict=yes", makes flag return false, which every
      // caller turns into a "takes no value" error.
      if (inlineValue) return false;
      target = set;
      return true;
    };

    // Help and version answer at once, ignoring any argument after them; "--help=x" falls through
    // and ends as an unknown option.
    if (name == "--help" && !inlineValue) {
      command.Action = TCliCommand::TAction::Help;
      return command;
    }
    if (name == "--version" && !inlineValue) {
      command.Action = TCliCommand::TAction::Version;
      return command;
    }
    if (name == "--reverse" || name == "--strict" || name == "--keep-tatweel") {
      bool& target = name == "--reverse"  ? o.Reverse
                     : name == "--strict" ? o.Strict
                                          : o.KeepTatweel;
      if (!flag(target, true)) return fail("option " + std::string(name) + " takes no value");
      // --strict and --keep-tatweel are remembered so that they can be refused after the loop when
      // --reverse is absent, whatever order they came in.
      if (name != "--reverse") reverseOnly.emplace_back(name);
      continue;
    }
    if (name == "--justify" || name == "--no-justify" || name == "--trace") {
      // --justify and --no-justify share one field, so the last of them given wins.
      bool& target = name == "--trace" ? o.Trace : o.Justify;
      if (!flag(target, name != "--no-justify")) {
        return fail("option " + std::string(name) + " takes no value");
      }
      continue;
    }
    if (name == "--break-at-spaces") {
      // atSpaces only lets flag check for an inline value; the rule itself is set on the next
      // line.
      bool atSpaces = false;
      if (!flag(atSpaces, true)) return fail("option " + std::string(name) + " takes no value");
      o.Breaks = TBreakRule::AtSpaces;
      continue;
    }
    const bool takesValue = name == "--font" || name == "--font-file" || name == "--size" ||
                            name == "--dpi" || name == "--width" || name == "--input-encoding" ||
                            name == "--output" || name == "--output-file" || name == "--target" ||
                            name == "--output-dir" || name == "--jobs" ||
                            name == "--output-encoding";
    // The message quotes the whole argument, value included, as in '--colour=red'.
    if (!takesValue) return fail("unknown option '" + std::string(arg) + "'");
    // value() runs only for options that take one, so only these consume the next argument.
    const std::optional<std::string> v = value();
    if (!v) return fail("option " + std::string(name) + " needs a value");

    if (name == "--font") {
      if (v->empty()) return fail("--font needs a family name");
      o.Family = *v;
    } else if (name == "--font-file") {
      if (v->empty()) return fail("--font-file needs a path");
      o.FontFile = *v;
    } else if (name == "--size") {
      const auto points = WholeNumber(*v, 1, kMaxPoints);
      if (!points) {
        return fail("--size must be a whole number of points from 1 to " +
                    std::to_string(kMaxPoints) + ", not '" + *v + "'");
      }
      o.Points = static_cast<int>(*points);
    } else if (name == "--dpi") {
      const auto dpi = WholeNumber(*v, 1, kMaxDpi);
      if (!dpi) {
        return fail("--dpi must be a whole number of dots per inch from 1 to " +
                    std::to_string(kMaxDpi) + ", not '" + *v + "'");
      }
      o.Dpi = static_cast<int>(*dpi);
    } else if (name == "--width") {
      // Any 32-bit value is accepted here, zero and negatives included.
      const auto width = WholeNumber(*v, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
      if (!width) {
        return fail(
            "--width must be a whole number of pixels from -2147483648 to 2147483647, "
            "not '" +
            *v + "'");
      }
      o.Width = static_cast<std::int32_t>(*width);
      // WidthGiven tells an explicit --width apart from the default value.
      o.WidthGiven = true;
    } else if (name == "--input-encoding") {
      // encodingGiven keeps an explicit choice from being replaced by the bytes default that
      // --reverse gets after the loop.
      encodingGiven = true;
      if (*v == "utf-8") {
        o.Encoding = TInputEncoding::Utf8;
      } else if (*v == "windows-1256") {
        o.Encoding = TInputEncoding::Windows1256;
      } else if (*v == "bytes") {
        o.Encoding = TInputEncoding::Bytes;
      } else if (*v == "font-text") {
        o.Encoding = TInputEncoding::FontText;
      } else {
        return fail("--input-encoding must be utf-8 or windows-1256 (with --reverse: bytes or " +
                    std::string("font-text), not '") + *v + "'");
      }
    } else if (name == "--output-encoding") {
      // Recorded before the value is checked; a bad value ends parsing here anyway, with its own
      // message.
      reverseOnly.emplace_back(name);
      if (*v == "utf-8") {
        o.OutputEncoding = TOutputEncoding::Utf8;
      } else if (*v == "windows-1256") {
        o.OutputEncoding = TOutputEncoding::Windows1256;
      } else {
        return fail("--output-encoding must be utf-8 or windows-1256, not '" + *v + "'");
      }
    } else if (name == "--output") {
      // outputGiven lets --reverse refuse any --output, even one naming the default kind.
      outputGiven = true;
      if (*v == "bytes") {
        o.Output = TOutputKind::Bytes;
      } else if (*v == "text") {
        o.Output = TOutputKind::Text;
      } else {
        return fail("--output must be bytes or text, not '" + *v + "'");
      }
    } else if (name == "--target") {
      const auto target = MeasureTargetFromName(*v);
      // An empty result from MeasureTargetFromName is refused with the two accepted names.
      if (!target) return fail("--target must be windows or wine, not '" + *v + "'");
      o.Target = *target;
    } else if (name == "--output-file") {
      if (v->empty()) return fail("--output-file needs a path");
      // --output-file and --output-dir may both be set here; TakeInputFiles refuses them together
      // after the loop.
      o.OutputFile = *v;
    } else if (name == "--output-dir") {
      if (v->empty()) return fail("--output-dir needs a path");
      o.OutputDir = *v;
    } else if (name == "--jobs") {
      const auto jobs = WholeNumber(*v, 1, kMaxJobs);
      if (!jobs) {
        return fail("--jobs must be a whole number from 1 to " + std::to_string(kMaxJobs) +
                    ", not '" + *v + "'");
      }
      o.Jobs = static_cast<int>(*jobs);
    }
  }
  // TakeInputFiles runs first, so its messages come before any size, font or reverse check.
  if (auto filesFailure = TakeInputFiles(std::move(files), o)) return fail(*filesFailure);
  // Checked on the final Points and Dpi, so it holds whatever order --size and --dpi came in, and
  // for their defaults too.
  if (PointsToPixels(o.Points, o.Dpi) < 1) {
    return fail("--size " + std::to_string(o.Points) + " at --dpi " + std::to_string(o.Dpi) +
                " is less than one pixel");
  }
  if (!o.Family.empty() && !o.FontFile.empty()) {
    return fail("--font and --font-file cannot be used together");
  }
  // With --reverse, bytes is the input unless --input-encoding said otherwise; an explicit utf-8
  // or windows-1256 is then refused just below.
  if (o.Reverse && !encodingGiven) o.Encoding = TInputEncoding::Bytes;
  const bool codesIn =
      o.Encoding == TInputEncoding::Bytes || o.Encoding == TInputEncoding::FontText;
  if (o.Reverse) {
    if (!codesIn) return fail("with --reverse, --input-encoding must be bytes or font-text");
    if (outputGiven) return fail("with --reverse, the output is text: see --output-encoding");
  } else {
    if (codesIn) return fail("--input-encoding bytes and font-text are for --reverse");
    // Names the first reverse-only option in command-line order.
    if (!reverseOnly.empty()) return fail("option " + reverseOnly.front() + " needs --reverse");
  }
  return command;
}

std::string CliUsage() {
  // The first literal is made a std::string so that the + chain with the family names and
  // to_string builds a single string.
  return std::string(
             "Usage: zelvar-convert [--font FAMILY | --font-file PATH] [--size POINTS]\n"
             "                      [--dpi DPI] [--width PIXELS] [--justify | --no-justify]\n"
             "                      [--break-at-spaces]\n"
             "                      [--input-encoding utf-8|windows-1256] [--output bytes|text]\n"
             "                      [--target windows|wine] [--output-file PATH] [--trace]\n"
             "                      [FILE]\n"
             "       zelvar-convert [OPTIONS] --output-dir DIR [--jobs N] FILE...\n"
             "       zelvar-convert --reverse [--input-encoding bytes|font-text]\n"
             "                      [--output-encoding utf-8|windows-1256] [--strict]\n"
             "                      [--keep-tatweel] [the options the codes were made with]\n"
             "                      [--output-file PATH] [--trace] [FILE]\n"
             "\n"
             "Converts Arabic text into the glyph codes of a QV font: letters joined and\n"
             "ligated, in visual order, broken into lines of a pixel width measured in the\n"
             "font, and optionally justified with kashidas. Reads FILE, or standard input\n"
             "when FILE is absent or -, and writes to standard output.\n"
             "\n"
             "  --font FAMILY          an installed font family; never substituted. Default:\n"
             "                         ") +
         kDefaultFamily + ", or the bundled " + kBundledFamily +
         " when that is not installed\n"
         "  --font-file PATH       a font file to use instead of an installed family\n"
         "  --size POINTS          font size in points, 1 to " +
         std::to_string(kMaxPoints) +
         " (default 12), made pixels\n"
         "                         at the resolution of --dpi (12 pt is 16 px at 96 dpi)\n"
         "  --dpi DPI              the screen resolution that makes points pixels, 1 to 1200\n"
         "                         (default 96, a desktop at 100%); give the window's, e.g.\n"
         "                         120 where Xft.dpi is 120, to get the window's lines\n"
         "  --width PIXELS         line width in pixels (default 352)\n"
         "  --justify              widen the lines that the width ended with kashidas (default)\n"
         "  --no-justify           leave every line as it is\n"
         "  --target windows       measure the glyphs as Windows does (default): for Windows\n"
         "                         programs on Windows\n"
         "  --target wine          measure them as Wine does, whose FreeType hints a font\n"
         "                         without a hinting program of its own: for Windows\n"
         "                         programs under Wine\n"
         "  --break-at-spaces      end lines only at spaces, as a typesetter does: punctuation\n"
         "                         stays with its word, spaces stay at the end of the line\n"
         "                         they follow (by default a line may end before any run,\n"
         "                         so that a full stop or a bracket can stand alone)\n"
         "  --input-encoding ENC   utf-8 (default) or windows-1256\n"
         "  --output bytes         the glyph codes themselves, lines ending in CR LF (default)\n"
         "  --output text          the glyph codes as UTF-8 characters of the font\n"
         "  --output-file PATH     write to PATH, only once the conversion has succeeded\n"
         "  --output-dir DIR       convert each FILE to a file of the same name in DIR,\n"
         "                         written as --output-file writes one\n"
         "  --jobs N               with --output-dir, files converted at once (default:\n"
         "                         one per core)\n"
         "  --trace                print every stage of the conversion to standard error\n"
         "                         (for texts of up to 256 KB)\n"
         "  --reverse              read glyph codes back into Arabic text (see below)\n"
         "  --input-encoding bytes      with --reverse: the codes as bytes (default)\n"
         "  --input-encoding font-text  with --reverse: the codes as the font's characters in\n"
         "                         UTF-8 (what --output text writes and programs copy)\n"
         "  --output-encoding ENC  with --reverse: utf-8 (default, LF line ends) or\n"
         "                         windows-1256 (CR LF line ends)\n"
         "  --strict               with --reverse: a byte that begins no glyph string is an\n"
         "                         error instead of a replacement character\n"
         "  --keep-tatweel         with --reverse: read code 60 as TATWEEL, not as a kashida\n"
         "  --help                 print this help\n"
         "  --version              print the version\n"
         "\n"
         "Characters that Windows-1256 lacks become spaces; their number goes to standard\n"
         "error.\n"
         "\n"
         "Input from a regular file is checked whole before anything is written, so\n"
         "invalid UTF-8 in it leaves no output. Input from a pipe, a terminal or a device\n"
         "is converted as it is read, in memory that stays small however long the input:\n"
         "invalid UTF-8 in it ends the run with status 2 and its byte offset on standard\n"
         "error; standard output then keeps the whole lines converted before that byte's\n"
         "line, and --output-file leaves no file. An input file that changes while it is\n"
         "read is an error.\n"
         "\n"
         "An output file is made beside PATH and renamed over it once complete, keeping the\n"
         "owner and permissions of the file it replaces; any failure leaves PATH as it was.\n"
         "-, /dev/stdout, /dev/stderr, terminals, devices and pipes are written in place. A\n"
         "file with other names (hard links), or in a folder where no file can be made, is\n"
         "copied into in place once the result is complete, if the disk has room for all\n"
         "of it there (else it is left as it was). A read-only file, or one you may not\n"
         "write, is not replaced. An output that is the input file (in.txt >> in.txt) is\n"
         "refused before anything is written.\n"
         "\n"
         "With --output-dir, one bad file does not stop the others: each failure is\n"
         "reported as it happens and all of them again at the end, and the exit status is\n"
         "2. On a terminal, standard error shows the progress (files, bytes, rate).\n"
         "\n"
         "A font's advances are taken between 0 and eight ems: a negative one counts as\n"
         "0, and standard error says so. With a font that has no kashida glyph (code 60),\n"
         "no line is justified, and standard error says so.\n"
         "\n"
         "With --reverse, each line of glyph codes is read back on its own: letters and\n"
         "ligatures, reading order, numbers, kashidas taken out. Given --width (with the\n"
         "font, --size, --dpi, --justify or --no-justify and --break-at-spaces if the codes\n"
         "were made with it), the line ends that the width made are found and the\n"
         "paragraphs joined again; without it every line end stays. Latin letters cannot\n"
         "be recovered (they come back as -). A byte that begins no glyph string becomes\n"
         "U+FFFD (SUB in windows-1256); their number and the first one's byte offset go to\n"
         "standard error.\n"
         "\n"
         "Exit status: 0 on success, 2 on any error, out of memory included. A signal that\n"
         "ends it (INT, TERM, HUP, or PIPE when the reader of standard output goes away, as\n"
         "with head) ends it as it ends cat, with status 128 + the signal's number; an\n"
         "unfinished output file is removed first. With SIGPIPE ignored, the first write\n"
         "that fails ends the run, with status 2.\n";
}

}  // namespace zelvar
