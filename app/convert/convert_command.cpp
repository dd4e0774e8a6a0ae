#include "convert_command.h"

#include <sys/stat.h>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "conversion_trace.h"
#include "convert.h"
#include "input_text.h"
#include "qv_font.h"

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

int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// An installed family is used only under its own name: a batch job that silently measured
// in a substitute would break every line in the wrong place.
std::optional<QvFont> LoadFont(const TCliOptions& options, std::FILE* err, std::string& failure) {
  const int pixels = PointsToPixels(options.Points, ScreenDpi());
  if (!options.FontFile.empty()) {
    QString error;
    auto font = QvFont::FromFile(QString::fromStdString(options.FontFile), pixels, &error);
    if (!font)
      failure = "cannot use font file " + Quoted(options.FontFile) + ": " + error.toStdString();
    return font;
  }
  if (!options.Family.empty()) {
    auto font = QvFont::FromFamily(QString::fromStdString(options.Family), pixels);
    if (!font) failure = "font family " + Quoted(options.Family) + " is not installed";
    return font;
  }
  if (auto font = QvFont::FromFamily(QString::fromUtf8(kDefaultFamily), pixels)) return font;
  auto font = QvFont::FromFamily(QString::fromUtf8(kBundledFamily), pixels);
  if (!font) {
    failure = std::string("font family ") + Quoted(kDefaultFamily) +
              " is not installed, and the bundled font " + Quoted(kBundledFamily) +
              " was not found";
    return font;
  }
  Report(err, std::string("font family ") + Quoted(kDefaultFamily) +
                  " is not installed; using the bundled font " + Quoted(kBundledFamily));
  return font;
}

std::optional<TFailure> WriteStream(std::FILE* out, const std::string& data) {
  if (std::fwrite(data.data(), 1, data.size(), out) != data.size() || std::fflush(out) != 0) {
    return TFailure{std::strerror(errno)};
  }
  return std::nullopt;
}

std::optional<TFailure> WriteOutput(const TCliOptions& options, std::FILE* out,
                                    const std::string& data) {
  if (options.OutputFile.empty()) {
    if (auto failed = WriteStream(out, data)) {
      return TFailure{"cannot write standard output: " + failed->Message};
    }
    return std::nullopt;
  }
  const std::string failure = "cannot write output file " + Quoted(options.OutputFile) + ": ";
  // A device, a pipe or a folder is written in place: renaming a new file over /dev/stdout
  // or a named pipe would replace it.
  std::error_code ec;
  const auto status = std::filesystem::status(options.OutputFile, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    std::FILE* file = std::fopen(options.OutputFile.c_str(), "wb");
    if (!file) return TFailure{failure + std::strerror(errno)};
    auto failed = WriteStream(file, data);
    if (std::fclose(file) != 0 && !failed) failed = TFailure{std::strerror(errno)};
    if (failed) return TFailure{failure + failed->Message};
    return std::nullopt;
  }
  // A file is written beside the target and renamed over it at the end, so that a failure
  // leaves no partial file and an earlier result stays intact.
  QSaveFile file(QString::fromStdString(options.OutputFile));
  const bool ok = file.open(QIODevice::WriteOnly) &&
                  file.write(data.data(), static_cast<qint64>(data.size())) ==
                      static_cast<qint64>(data.size()) &&
                  file.commit();
  if (!ok) {
    const std::string why = file.errorString().toStdString();
    file.cancelWriting();
    return TFailure{failure + why};
  }
  return std::nullopt;
}

}  // namespace

int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::string failure;
  const std::optional<QvFont> font = LoadFont(options, err, failure);
  if (!font) {
    Report(err, failure);
    return kExitFailure;
  }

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

  std::string result;
  TConversionStages stages;
  ConvertText(input.Text, *font, options.Width, options.Justify, result,
              options.Trace ? &stages : nullptr);
  if (options.Trace) {
    const std::string trace =
        FormatTrace(input.Text, stages, result, *font, {options.Width, options.Justify});
    std::fputs(("== font: " + font->familyName().toStdString() + ", " +
                std::to_string(font->pixelSize()) + " px\n")
                   .c_str(),
               err);
    std::fputs(trace.c_str(), err);
  }
  if (input.UnknownCount > 0) {
    Report(err, std::to_string(input.UnknownCount) +
                    (input.UnknownCount == 1 ? " character" : " characters") +
                    " not in Windows-1256 became spaces");
  }

  const std::string data = options.Output == TOutputKind::Text
                               ? font->toText(result, u"\r\n").toStdString()
                               : std::move(result);
  if (auto failed = WriteOutput(options, out, data)) {
    Report(err, failed->Message);
    return kExitFailure;
  }
  return 0;
}

}  // namespace zelvar
