#include "convert_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "conversion_trace.h"
#include "convert.h"
#include "convert_in_pieces.h"
#include "ft_font.h"
#include "input_text.h"
#include "installed_fonts.h"
#include "output_file.h"
#include "screen_units.h"

namespace zelvar {

namespace {

struct TFailure {
  std::string Message;
};

void Report(std::FILE* err, const std::string& message) {
  std::fprintf(err, "zelvar-convert: %s\n", message.c_str());
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool ReadAll(std::FILE* file, std::string& data) {
  // A regular file is read in one piece at its size; growing the string step by step
  // would touch several times the memory.
  struct stat info {};
  if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    data.reserve(static_cast<std::size_t>(info.st_size) + 1);
  }
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file);
    data.append(buf, n);
    if (n < sizeof buf) return !std::ferror(file);
  }
}

std::optional<TFailure> ReadInput(const TCliOptions& options, std::FILE* in, std::string& data) {
  if (options.InputFile.empty() || options.InputFile == "-") {
    if (!ReadAll(in, data))
      return TFailure{std::string("cannot read standard input: ") + std::strerror(errno)};
    return std::nullopt;
  }
  std::FILE* file = std::fopen(options.InputFile.c_str(), "rb");
  if (!file) {
    return TFailure{"cannot read input file " + Quoted(options.InputFile) + ": " +
                    std::strerror(errno)};
  }
  const bool ok = ReadAll(file, data);
  const int error = errno;
  std::fclose(file);
  if (!ok) {
    return TFailure{"cannot read input file " + Quoted(options.InputFile) + ": " +
                    std::strerror(error)};
  }
  return std::nullopt;
}

// Sizes are in points at the logical resolution every desktop reports unless told
// otherwise; a batch job gives the same lines whether or not a display is at hand.
constexpr int kLogicalDpi = 96;

std::optional<FtFont> LoadFace(const TFontFace& face, int pixels, std::string& failure) {
  auto font = FtFont::FromFile(face.Path, face.Index, pixels, &failure);
  if (!font) failure = "cannot use font file " + Quoted(face.Path) + ": " + failure;
  return font;
}

// An installed family is used only under its own name: a batch job that silently measured
// in a substitute would break every line in the wrong place.
std::optional<FtFont> LoadFont(const TCliOptions& options, std::FILE* err, std::string& failure) {
  const int pixels = PointsToPixels(options.Points, kLogicalDpi);
  if (!options.FontFile.empty()) return LoadFace({options.FontFile, 0}, pixels, failure);
  if (!options.Family.empty()) {
    if (const auto face = FindFamily(options.Family)) return LoadFace(*face, pixels, failure);
    failure = "font family " + Quoted(options.Family) + " is not installed";
    return std::nullopt;
  }
  if (const auto face = FindFamily(kDefaultFamily)) return LoadFace(*face, pixels, failure);
  const auto bundled = FindFamily(kBundledFamily);
  if (!bundled) {
    failure = std::string("font family ") + Quoted(kDefaultFamily) +
              " is not installed, and the bundled font " + Quoted(kBundledFamily) +
              " was not found";
    return std::nullopt;
  }
  Report(err, std::string("font family ") + Quoted(kDefaultFamily) +
                  " is not installed; using the bundled font " + Quoted(kBundledFamily));
  return LoadFace(*bundled, pixels, failure);
}

// Where the result goes as it is made: standard output, or a file that takes the name
// asked for only once it is complete. The first failure is kept and ends all writing.
class TOutput {
 public:
  TOutput(const TCliOptions& options, std::FILE* out) : options_(options), out_(out) {}

  std::optional<TFailure> Open() {
    if (!options_.OutputFile.empty()) Fail(file_.Open(options_.OutputFile));
    return failure_;
  }

  void Write(std::string_view data) {
    if (failure_) return;
    if (!options_.OutputFile.empty()) {
      Fail(file_.Write(data));
    } else if (std::fwrite(data.data(), 1, data.size(), out_) != data.size()) {
      Fail(std::strerror(errno));
    }
  }

  std::optional<TFailure> Finish() {
    if (failure_) return failure_;
    if (!options_.OutputFile.empty()) {
      Fail(file_.Commit());
    } else if (std::fflush(out_) != 0) {
      Fail(std::strerror(errno));
    }
    return failure_;
  }

 private:
  void Fail(const std::optional<std::string>& cause) {
    if (!cause || failure_) return;
    failure_ =
        TFailure{options_.OutputFile.empty()
                     ? "cannot write standard output: " + *cause
                     : "cannot write output file " + Quoted(options_.OutputFile) + ": " + *cause};
  }

  const TCliOptions& options_;
  std::FILE* out_;
  TOutputFile file_;
  std::optional<TFailure> failure_;
};

// Large enough that the per-piece work is nothing, small enough that a piece and its result
// stay in the cache and in memory the process has already touched.
constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string failure;
  const std::optional<FtFont> font = LoadFont(options, err, failure);
  if (!font) {
    Report(err, failure);
    return kExitFailure;
  }

  // The whole input is read and decoded before anything is written, so that a fault in
  // it leaves no output at all.
  std::string raw;
  if (auto failed = ReadInput(options, in, raw)) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  TInputText input;
  if (options.Encoding == TInputEncoding::Windows1256) {
    input = InputFromWindows1256(raw);
  } else {
    TUtf8Input decoded = InputFromUtf8(raw);
    if (decoded.Error) {
      const std::string source = options.InputFile.empty() || options.InputFile == "-"
                                     ? std::string("standard input")
                                     : Quoted(options.InputFile);
      Report(err, "invalid UTF-8 in " + source + " at byte offset " +
                      std::to_string(decoded.Error->Offset) + ": " +
                      std::string(DescribeUtf8Fault(decoded.Error->Fault)) +
                      " (use --input-encoding windows-1256 for Windows-1256 text)");
      return kExitFailure;
    }
    input = std::move(decoded.Input);
  }
  raw = std::string();

  TOutput output(options, out);
  if (auto failed = output.Open()) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  const auto write = [&](std::string_view result) {
    output.Write(options.Output == TOutputKind::Text ? font->toText(result, "\r\n") : result);
  };
  if (options.Trace) {
    std::string result;
    TConversionStages stages;
    ConvertText(input.Text, *font, options.Width, options.Justify, result, &stages);
    std::fputs(
        ("== font: " + font->familyName() + ", " + std::to_string(font->pixelSize()) + " px\n")
            .c_str(),
        err);
    std::fputs(
        FormatTrace(input.Text, stages, result, *font, {options.Width, options.Justify}).c_str(),
        err);
    write(result);
  } else {
    ConvertTextInPieces(input.Text, *font, options.Width, options.Justify, kPieceSize, write);
  }
  if (input.UnknownCount > 0) {
    Report(err, std::to_string(input.UnknownCount) +
                    (input.UnknownCount == 1 ? " character" : " characters") +
                    " not in Windows-1256 became spaces");
  }
  if (auto failed = output.Finish()) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  return 0;
}

}  // namespace zelvar
