#include "convert_command.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "conversion_trace.h"
#include "convert.h"
#include "convert_in_pieces.h"
#include "ft_font.h"
#include "input_chunks.h"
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
    pending_.reserve(kBlockSize + kBlockSize / 2);
    return failure_;
  }

  // The results of the pieces go out in blocks: a write for every piece would be a
  // system call every few kilobytes.
  void Write(std::string_view data) {
    pending_.append(data);
    if (pending_.size() >= kBlockSize) Flush();
  }

  std::optional<TFailure> Finish() {
    Flush();
    if (failure_) return failure_;
    if (!options_.OutputFile.empty()) {
      Fail(file_.Commit());
    } else if (std::fflush(out_) != 0) {
      Fail(std::strerror(errno));
    }
    return failure_;
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  void Flush() {
    if (!failure_ && !pending_.empty()) {
      if (!options_.OutputFile.empty()) {
        Fail(file_.Write(pending_));
      } else if (std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size()) {
        Fail(std::strerror(errno));
      }
    }
    pending_.clear();
  }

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
  std::string pending_;
  std::optional<TFailure> failure_;
};

// Input chunks are small already; a chunk that is large because no line feed ends it early
// (lines ending in CR alone) is converted in pieces of about this size all the same.
constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string failure;
  const std::optional<FtFont> font = LoadFont(options, err, failure);
  if (!font) {
    Report(err, failure);
    return kExitFailure;
  }

  TInputChunks input;
  const bool fromStdin = options.InputFile.empty() || options.InputFile == "-";
  const auto readFailure = [&](const std::string& cause) {
    Report(err, "cannot read " +
                    (fromStdin ? std::string("standard input")
                               : "input file " + Quoted(options.InputFile)) +
                    ": " + cause);
    return kExitFailure;
  };
  if (auto failed = input.Open(options.InputFile, in)) return readFailure(*failed);

  // The whole input is checked before anything is written, so that a fault in it leaves
  // no output at all.
  const bool utf8 = options.Encoding == TInputEncoding::Utf8;
  std::optional<TUtf8Error> fault;
  if (utf8) {
    const auto failed = input.ForEach([&](std::string_view chunk, std::size_t offset) {
      fault = FindUtf8Error(chunk);
      if (fault) fault->Offset += offset;
      return !fault;
    });
    if (failed) return readFailure(*failed);
  }
  if (fault) {
    Report(err, "invalid UTF-8 in " +
                    (fromStdin ? std::string("standard input") : Quoted(options.InputFile)) +
                    " at byte offset " + std::to_string(fault->Offset) + ": " +
                    std::string(DescribeUtf8Fault(fault->Fault)) +
                    " (use --input-encoding windows-1256 for Windows-1256 text)");
    return kExitFailure;
  }

  TOutput output(options, out);
  if (auto failed = output.Open()) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  const auto write = [&](std::string_view result) {
    output.Write(options.Output == TOutputKind::Text ? font->toText(result, "\r\n") : result);
  };
  // Each chunk ends with a line break, and no line runs across one, so converting chunk
  // by chunk gives what converting the whole text gives (as ConvertTextInPieces).
  std::size_t unknown = 0;
  std::size_t dropped = 0;
  std::string whole;  // for the trace, which shows the conversion of the whole text
  bool changed = false;
  const auto readFailed = input.ForEach([&](std::string_view chunk, std::size_t offset) {
    TUtf8Input decoded;
    if (utf8) {
      decoded = InputFromUtf8(chunk, offset == 0);
    } else {
      decoded.Input = InputFromWindows1256(chunk);
    }
    // Valid a moment ago: the file is being written to.
    if (decoded.Error) return !(changed = true);
    const TInputText& text = decoded.Input;
    unknown += text.UnknownCount;
    dropped += text.DroppedCount;
    if (options.Trace) {
      whole += text.Text;
    } else {
      ConvertTextInPieces(text.Text, *font, options.Width, options.Justify, kPieceSize, write);
    }
    return true;
  });
  if (readFailed) return readFailure(*readFailed);
  if (changed) return readFailure("it changed while being read");
  if (options.Trace) {
    std::string result;
    TConversionStages stages;
    ConvertText(whole, *font, options.Width, options.Justify, result, &stages);
    std::fputs(
        ("== font: " + font->familyName() + ", " + std::to_string(font->pixelSize()) + " px\n")
            .c_str(),
        err);
    std::fputs(FormatTrace(whole, stages, result, *font, {options.Width, options.Justify}).c_str(),
               err);
    write(result);
  }
  if (unknown > 0) {
    Report(err, std::to_string(unknown) + (unknown == 1 ? " character" : " characters") +
                    " not in Windows-1256 became spaces");
  }
  if (dropped > 0) {
    Report(err, std::to_string(dropped) + (dropped == 1 ? " mark" : " marks") +
                    " not in Windows-1256 left out");
  }
  if (auto failed = output.Finish()) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  return 0;
}

}  // namespace zelvar
