#include "reverse_command.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "cli_messages.h"
#include "command_output.h"
#include "convert_command.h"
#include "font_text_input.h"
#include "hex.h"
#include "input_chunks.h"
#include "input_text.h"
#include "windows1256.h"
#include "zelvar/reverse.h"

namespace zelvar {

namespace {

// The recovered Windows-1256 text as the output encoding wants it. The engine's pieces
// always hold whole CR LF pairs.
void Encode(std::string_view windows1256, TOutputEncoding encoding, std::string& out) {
  if (encoding == TOutputEncoding::Windows1256) {
    out.append(windows1256);
    return;
  }
  AppendWindows1256AsUtf8(windows1256, kUnreadByte, out);
}

// The recovered text, in the output encoding, where the command's result goes.
class TReverseOutput {
 public:
  explicit TReverseOutput(const TCliOptions& options, std::FILE* out)
      : output_(options, out), encoding_(options.OutputEncoding) {}

  std::optional<std::string> Open() { return Message(output_.Open()); }

  void Write(std::string_view windows1256) {
    encoded_.clear();
    Encode(windows1256, encoding_, encoded_);
    output_.Write(encoded_);
  }

  /// Whether a write has failed, so that reading on would only spend time.
  bool Failed() const { return output_.Failed(); }

  std::optional<std::string> Finish() { return Message(output_.Finish()); }

 private:
  static std::optional<std::string> Message(const std::optional<TFailure>& failure) {
    if (!failure) return std::nullopt;
    return failure->Message;
  }

  TCommandOutput output_;
  TOutputEncoding encoding_;
  std::string encoded_;
};

// The trace holds the whole input: it is for finding out why a short text reads back as
// it does.
constexpr std::size_t kTraceLimit = 256 * 1024;

// Each line as given, its glyph strings as read, the entries in reading order and the
// line's own text; then the result.
std::string FormatReverseTrace(std::string_view codes, const TReverseOptions& options,
                               std::string_view result) {
  std::string trace;
  std::size_t start = 0;
  int number = 1;
  TUnreadBytes unread;
  TReadLine line;
  for (;;) {
    std::size_t end = codes.find_first_of("\r\n", start);
    const std::string_view given =
        codes.substr(start, end == std::string_view::npos ? end : end - start);
    ReadGlyphLine(given, options, start, line, unread);
    trace += "== line " + std::to_string(number++) + " at byte offset " + std::to_string(start) +
             "\ngiven:   " + Hex(given) + "\nentries (reading order, entry:glyphs):";
    for (std::size_t k = 0; k < line.Codes.size(); ++k) {
      trace +=
          " " +
          (line.Codes[k] == kUnreadCode ? std::string("unread") : std::to_string(line.Codes[k])) +
          ":" + Hex(line.Glyphs[k]);
    }
    std::string text;
    AppendLineText(line, {}, text);
    trace += "\ntext:    " + Hex(text) + "\n";
    if (end == std::string_view::npos) break;
    if (codes[end] == '\r' && end + 1 < codes.size() && codes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  trace += "== result (Windows-1256, line ends that the width made left out where known)\n" +
           Hex(result) + "\n";
  return trace;
}

}  // namespace

int RunReverseCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  // The font is needed only to find the width's line ends.
  std::optional<FtFont> font;
  if (options.WidthGiven) {
    std::string failure;
    font = LoadCliFont(options, err, failure);
    if (!font) {
      Report(err, failure);
      return kExitFailure;
    }
  }
  std::optional<TForwardLayout> layout;
  if (font) layout.emplace(TForwardLayout{*font, options.Width, options.Justify, options.Breaks});
  const TReverseOptions reverseOptions{.KeepTatweel = options.KeepTatweel};

  TInputChunks input;
  const bool fromStdin = options.InputFile.empty() || options.InputFile == "-";
  const std::string inputName =
      fromStdin ? std::string("standard input") : "input file " + Quoted(options.InputFile);
  const auto readFailure = [&](const std::string& cause) {
    Report(err, "cannot read " + inputName + ": " + cause);
    return kExitFailure;
  };
  const bool fontText = options.Encoding == TInputEncoding::FontText;
  if (auto failed = input.Open(options.InputFile, in, fontText)) return readFailure(*failed);

  // Font text is UTF-8: checked as the forward conversion checks its input.
  std::optional<TUtf8Error> utf8Fault;
  std::size_t foreign = 0;
  std::string codes;
  const auto decode = [&](std::string_view chunk, std::size_t offset) -> std::string_view {
    if (!fontText) return chunk;
    if ((utf8Fault = FindUtf8Error(chunk))) {
      utf8Fault->Offset += offset;
      return {};
    }
    TFontTextCodes decoded;
    AppendCodesFromFontText(chunk, decoded);
    foreign += decoded.ForeignChars;
    codes = std::move(decoded.Codes);
    return codes;
  };
  const auto reportUtf8 = [&] {
    Report(err, "invalid UTF-8 in " + inputName + " at byte offset " +
                    std::to_string(utf8Fault->Offset) + ": " +
                    std::string(DescribeUtf8Fault(utf8Fault->Fault)) +
                    " (use --input-encoding bytes for glyph codes as bytes)");
    return kExitFailure;
  };
  const auto reportStrict = [&](const TUnreadBytes& unread) {
    Report(err, "byte offset " + std::to_string(unread.FirstOffset) +
                    (fontText ? " of the font's codes" : "") +
                    " begins no glyph string of a QV font (--strict); " +
                    std::to_string(unread.Count) + " such bytes in all");
    return kExitFailure;
  };

  // A file that can be read twice is checked whole first under --strict (and for font
  // text), so that a fault leaves no output at all.
  const bool checkFirst = input.Rereadable() && (options.Strict || fontText);
  if (checkFirst) {
    TReverseStream check(reverseOptions, nullptr, [](std::string_view) {});
    const auto failed = input.ForEach([&](std::string_view chunk, std::size_t offset) {
      const std::string_view decoded = decode(chunk, offset);
      if (utf8Fault) return false;
      check.Add(decoded);
      return true;
    });
    if (failed) return readFailure(*failed);
    if (utf8Fault) return reportUtf8();
    check.Finish();
    if (options.Strict && check.Unread().Count > 0) return reportStrict(check.Unread());
    foreign = 0;
  }

  TReverseOutput output(options, out);
  if (auto failed = output.Open()) {
    Report(err, *failed);
    return kExitFailure;
  }
  TReverseStream stream(reverseOptions, layout ? &*layout : nullptr,
                        [&](std::string_view piece) { output.Write(piece); });
  std::string whole;  // for the trace
  bool traceTooLong = false;
  bool strictFault = false;
  const auto readFailed = input.ForEach([&](std::string_view chunk, std::size_t offset) {
    // A reader that went away (SIGPIPE ignored) or a full disk: nothing more gets out.
    if (output.Failed()) return false;
    const std::string_view decoded = decode(chunk, offset);
    if (utf8Fault) return false;
    if (options.Trace) {
      whole += decoded;
      return !(traceTooLong = whole.size() > kTraceLimit);
    }
    stream.Add(decoded);
    return !(strictFault = options.Strict && stream.Unread().Count > 0);
  });
  if (output.Failed()) {
    Report(err, *output.Finish());
    return kExitFailure;
  }
  if (readFailed) return readFailure(*readFailed);
  if (utf8Fault) return reportUtf8();
  if (traceTooLong) {
    Report(err, "--trace shows every stage and takes inputs of up to " +
                    std::to_string(kTraceLimit) + " bytes; this one is longer");
    return kExitFailure;
  }
  if (auto cause = input.ChangedSinceOpen()) return readFailure(*cause);
  TUnreadBytes unread;
  if (options.Trace) {
    const std::string result =
        ReverseText(whole, reverseOptions, layout ? &*layout : nullptr, &unread);
    std::fputs(FormatReverseTrace(whole, reverseOptions, result).c_str(), err);
    strictFault = options.Strict && unread.Count > 0;
    if (!strictFault) output.Write(result);
  } else if (!strictFault) {
    stream.Finish();
    unread = stream.Unread();
    strictFault = options.Strict && unread.Count > 0;
  } else {
    unread = stream.Unread();
  }
  if (strictFault) {
    // Standard output keeps what was written before the fault was seen; a file is not made.
    if (options.OutputFile.empty()) output.Finish();
    return reportStrict(unread);
  }
  if (foreign > 0) {
    Report(err, std::to_string(foreign) + (foreign == 1 ? " character is" : " characters are") +
                    " no character of a QV font and could not be read back");
  }
  if (unread.Count > 0) {
    Report(err, std::to_string(unread.Count) + (unread.Count == 1 ? " byte" : " bytes") +
                    " could not be read back, the first at byte offset " +
                    std::to_string(unread.FirstOffset) + (fontText ? " of the font's codes" : "") +
                    "; each became a replacement character");
  }
  if (auto failed = output.Finish()) {
    Report(err, *failed);
    return kExitFailure;
  }
  return 0;
}

}  // namespace zelvar
