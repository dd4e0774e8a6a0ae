#include "convert_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "cli_messages.h"
#include "command_output.h"
#include "conversion_trace.h"
#include "file_in_parts.h"
#include "ft_font.h"
#include "input_chunks.h"
#include "input_text.h"
#include "large_page_heap.h"
#include "measured_faces.h"
#include "parallel_stream.h"
#include "remembered_families.h"
#include "screen_units.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"

namespace zelvar {

namespace {

std::optional<FtFont> LoadFace(const TFontFace& face, int pixels, TMeasureTarget target,
                               std::string& failure) {
  auto font =
      FtFontRemembered(MeasuredFacesPath(), face.Path, face.Index, pixels, &failure, target);
  if (!font) failure = "cannot use font file " + Quoted(face.Path) + ": " + failure;
  return font;
}

// An installed family is used only under its own name: a batch job that silently measured
// in a substitute would break every line in the wrong place.
std::optional<FtFont> LoadFont(const TCliOptions& options, std::FILE* err, std::string& failure) {
  const int pixels = PointsToPixels(options.Points, options.Dpi);
  if (!options.FontFile.empty())
    return LoadFace({options.FontFile, 0}, pixels, options.Target, failure);
  if (!options.Family.empty()) {
    if (const auto face = FindFamilyRemembered(options.Family))
      return LoadFace(*face, pixels, options.Target, failure);
    failure = "font family " + Quoted(options.Family) + " is not installed";
    return std::nullopt;
  }
  if (const auto face = FindFamilyRemembered(kDefaultFamily))
    return LoadFace(*face, pixels, options.Target, failure);
  const auto bundled = FindFamilyRemembered(kBundledFamily);
  if (!bundled) {
    failure = std::string("font family ") + Quoted(kDefaultFamily) +
              " is not installed, and the bundled font " + Quoted(kBundledFamily) +
              " was not found";
    return std::nullopt;
  }
  Report(err, std::string("font family ") + Quoted(kDefaultFamily) +
                  " is not installed; using the bundled font " + Quoted(kBundledFamily));
  return LoadFace(*bundled, pixels, options.Target, failure);
}

// The trace holds every stage of the whole text at once, some seventy bytes per byte of
// text: it is for finding out why a short text converts as it does. Counted in bytes of
// input, which is what a user can see of a file.
constexpr std::size_t kTraceLimit = 256 * 1024;

}  // namespace

std::optional<FtFont> LoadCliFont(const TCliOptions& options, std::FILE* err,
                                  std::string& failure) {
  return LoadFont(options, err, failure);
}

std::optional<FtFont> LoadConvertFont(const TCliOptions& options, std::FILE* err) {
  std::string failure;
  std::optional<FtFont> font = LoadFont(options, err, failure);
  if (!font) {
    Report(err, failure);
    return std::nullopt;
  }
  // Said once, before any text: the result depends on it.
  for (const std::string& warning :
       FontWarnings(font->advanceClamp(), font->HasKashidaGlyph(), options.Justify)) {
    Report(err, "font " + Quoted(font->familyName()) + ": " + warning);
  }
  return font;
}

int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  const std::optional<FtFont> font = LoadConvertFont(options, err);
  if (!font) return kExitFailure;
  // One processor converts as the text is read; more convert its paragraphs side by side.
  const unsigned processors = UsableProcessors();
  return ConvertWithFont(*font, options, in, out, err, processors > 1 ? processors : 0);
}

int ConvertWithFont(const FtFont& font, const TCliOptions& options, std::FILE* in, std::FILE* out,
                    std::FILE* err, unsigned threads) {
  TInputChunks input;
  const bool fromStdin = options.InputFile.empty() || options.InputFile == "-";
  const auto readFailure = [&](const std::string& cause) {
    Report(err, "cannot read " +
                    (fromStdin ? std::string("standard input")
                               : "input file " + Quoted(options.InputFile)) +
                    ": " + cause);
    return kExitFailure;
  };
  const bool utf8 = options.Encoding == TInputEncoding::Utf8;
  if (auto failed = input.Open(options.InputFile, in, utf8)) return readFailure(*failed);
  const auto reportFault = [&](const TUtf8Error& fault, const std::string& after) {
    Report(err, "invalid UTF-8 in " +
                    (fromStdin ? std::string("standard input") : Quoted(options.InputFile)) +
                    " at byte offset " + std::to_string(fault.Offset) + ": " +
                    std::string(DescribeUtf8Fault(fault.Fault)) +
                    " (use --input-encoding windows-1256 for Windows-1256 text)" + after);
    return kExitFailure;
  };

  TCommandOutput output(options, out);
  if (auto failed = output.Open()) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  // As cat refuses `cat in.txt >> in.txt`: the run would read its own result.
  if (input.IsFileOf(output.InPlaceDescriptor())) {
    Report(err,
           (fromStdin ? std::string("standard input") : "input file " + Quoted(options.InputFile)) +
               " is the output file");
    return kExitFailure;
  }
  // A file of a few hundred kilobytes or more touches megabytes of buffers and results,
  // which cost far less in large pages; a short file would pay for a large page it does not
  // need (0.4 to 0.6 ms more in the median of runs on an empty file). With threads, this is
  // a run of its own, and its process has no other thread yet; the heap must grow by the
  // whole block (the malloc thresholds set in main).
  if (threads > 0 && input.Rereadable() && input.Size() >= TPartSizes{}.Smallest) {
    BackHeapWithLargePages(6 << 20);
  }
  // A file of a few megabytes is converted in parts side by side, each read where it lies.
  const std::vector<std::size_t> partStarts = input.Rereadable() && !options.Trace
                                                  ? PartStarts(input, threads)
                                                  : std::vector<std::size_t>();
  // A file that can be read twice is checked whole before anything is written, so that a
  // fault in it leaves no output at all; but not when the output appears only once
  // complete, so that the file is read once, nor when it is converted in parts, which are
  // written only once all of them are converted. A pipe or a device is converted as it is
  // read.
  const bool checkFirst = input.Rereadable() && !output.Staged();
  if (utf8 && checkFirst && partStarts.empty()) {
    std::optional<TUtf8Error> fault;
    const auto failed = input.ForEach([&](std::string_view chunk, std::size_t offset) {
      fault = FindUtf8Error(chunk);
      if (fault) fault->Offset += offset;
      return !fault;
    });
    if (failed) return readFailure(*failed);
    if (fault) return reportFault(*fault, "");
  }

  const auto write = [&](std::string_view result) {
    output.Write(options.Output == TOutputKind::Text ? font.toText(result, "\r\n") : result);
  };
  const auto reportCounts = [&](std::size_t shortLines, std::size_t unknown, std::size_t dropped) {
    if (shortLines > 0) {
      Report(err, std::to_string(shortLines) + (shortLines == 1 ? " line" : " lines") +
                      " left unjustified: reaching the width would take more than " +
                      std::to_string(MostKashidasPerPoint) +
                      " kashidas at a joint (the font's kashida is too narrow for the width)," +
                      " or the line is longer than " + std::to_string(LongestJustifiedLine >> 20) +
                      " MB");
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
  };
  if (!partStarts.empty()) {
    const TPartsOutcome parts =
        ConvertFileInParts(input, utf8, font, options.Width, options.Justify, options.Breaks,
                           partStarts, threads, write);
    if (parts.ReadFailure) return readFailure(*parts.ReadFailure);
    if (parts.Fault) {
      // A file rewritten under the run can show a fault that it never held: the change is
      // then the cause to name, as where the file is checked before converting.
      if (auto cause = input.ChangedSinceOpen()) return readFailure(*cause);
      return reportFault(*parts.Fault, "");
    }
    if (output.Failed()) {
      Report(err, output.Finish()->Message);
      return kExitFailure;
    }
    if (auto cause = input.ChangedSinceOpen()) return readFailure(*cause);
    return reportCounts(parts.LeftShort, parts.Unknown, parts.Dropped);
  }

  // Chunks end where the text may be cut, and the stream settles each line once the text
  // that decides it has come: what it writes is exactly the whole text's conversion.
  TParallelStream stream(font, options.Width, options.Justify, write, options.Breaks,
                         options.Trace ? 0 : threads);
  std::size_t unknown = 0;
  std::size_t dropped = 0;
  std::string whole;  // for the trace, which shows the conversion of the whole text
  bool changed = false;
  bool traceTooLong = false;
  std::optional<TUtf8Error> lateFault;
  bool atLineStart = true;  // everything given to the stream ends with a line end
  const auto readFailed = input.ForEach([&](std::string_view chunk, std::size_t offset) {
    if (output.Failed()) return false;
    TUtf8Input decoded;
    if (utf8) {
      decoded = InputFromUtf8(chunk, offset == 0);
      // Read once, the input is checked as it is decoded. Only the lines before a fault
      // are converted, never the one that holds it.
      if (!checkFirst && (lateFault = decoded.Error)) {
        const std::string_view before = chunk.substr(0, lateFault->Offset);
        const std::size_t lf = before.rfind('\n'), cr = before.rfind('\r');
        const std::size_t lineEnd = lf == before.npos   ? cr
                                    : cr == before.npos ? lf
                                                        : std::max(lf, cr);
        chunk = lineEnd == before.npos ? std::string_view() : before.substr(0, lineEnd + 1);
        atLineStart = atLineStart || !chunk.empty();
        lateFault->Offset += offset;
        decoded = InputFromUtf8(chunk, offset == 0);
      } else if (!checkFirst) {
        atLineStart = chunk.ends_with('\n') || chunk.ends_with('\r');
      }
    } else {
      decoded.Input = InputFromWindows1256(chunk);
    }
    // Valid a moment ago: the file is being written to.
    if (decoded.Error) return !(changed = true);
    const TInputText& text = decoded.Input;
    unknown += text.UnknownCount;
    dropped += text.DroppedCount;
    if (options.Trace) {
      // Bytes of input, as the limit is given: UTF-8 takes two of them for a letter.
      if (offset + chunk.size() > kTraceLimit) return !(traceTooLong = true);
      whole += text.Text;
    } else {
      stream.Add(text.Text);
    }
    return !lateFault;
  });
  if (output.Failed()) {
    Report(err, output.Finish()->Message);
    return kExitFailure;
  }
  if (readFailed) return readFailure(*readFailed);
  if (changed) return readFailure("it changed while being read");
  if (lateFault) {
    // Standard output keeps the whole lines written so far; a file is not made at all.
    if (options.OutputFile.empty()) {
      if (atLineStart) stream.Finish();
      if (auto failed = output.Finish()) Report(err, failed->Message);
      return reportFault(*lateFault,
                         "; read as it came, the output stops at a line end before that byte");
    }
    return reportFault(*lateFault, "");
  }
  if (traceTooLong) {
    Report(err, "--trace shows every stage of a conversion and takes texts of up to " +
                    std::to_string(kTraceLimit) + " bytes; this one is longer");
    return kExitFailure;
  }
  if (auto cause = input.ChangedSinceOpen()) return readFailure(*cause);
  if (options.Trace) {
    std::string result;
    TConversionStages stages;
    ConvertText(whole, font, options.Width, options.Justify, result, &stages, options.Breaks);
    // Made whole before a line of it is printed, so that running out of memory on the way
    // leaves one message, not half a trace.
    const std::string trace =
        FormatTrace(whole, stages, result, font, {options.Width, options.Justify, options.Breaks});
    std::fputs(("== font: " + font.familyName() + ", " + std::to_string(font.pixelSize()) + " px\n")
                   .c_str(),
               err);
    std::fputs(trace.c_str(), err);
    write(result);
  } else {
    stream.Finish();
  }
  return reportCounts(stream.LeftShort(), unknown, dropped);
}

}  // namespace zelvar
