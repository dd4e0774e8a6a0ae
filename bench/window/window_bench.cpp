// One keystroke in the window with a megabyte of text in the text box, through everything
// the window does for it: the text box takes the key and mends its lines around it, the
// result is converted again and laid out, and the visible parts of both are painted.
// The goal is one frame, 16 ms, for ordinary paragraphs and for one long paragraph. A
// paste of the whole megabyte is measured too.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "arabic_text.h"
#include "file_commands.h"
#include "live_conversion.h"
#include "live_result.h"
#include "main_window.h"
#include "memo.h"
#include "qv_font.h"
#include "result_view.h"
#include "reverse_direction.h"
#include "windows1256.h"
#include "zelvar/convert.h"

namespace zelvar::bench {
namespace {

constexpr std::size_t kTextSize = 1 << 20;
// The largest text the window takes.
constexpr std::size_t kLargestText = 8 << 20;

QString UnicodeText(bool Paragraph, std::size_t Size = kTextSize) {
  const std::string bytes = ArabicText(Size, Paragraph);
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += QChar(kWindows1256Chars[static_cast<std::uint8_t>(bytes[i])]);
  }
  return text;
}

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The window's first size, and maximized on a common laptop screen.
constexpr QSize kFirstSize(608, 534);
constexpr QSize kMaximized(1600, 975);

// No setting kept by an earlier case of the same run: a window would start with it (after
// the case in glyph codes, in the reverse direction).
struct TFreshSettings {
  TFreshSettings() {
    QSettings kept(QStringLiteral("zelvar"), QStringLiteral("zelvar"));
    kept.clear();
  }
};

// The window at a size, its result in the bundled font at 12 points.
struct TWindow {
  explicit TWindow(QSize Size = kFirstSize) {
    window.resize(Size);
    window.show();
    QFont font(QStringLiteral("QVZelvarNaskh"));
    font.setPixelSize(16);  // 12 points at 96 pixels per inch
    view->SetFont(font);
  }
  TFreshSettings fresh;
  TfrmMain window;
  TMemo* memo = window.findChild<TMemo*>(QStringLiteral("mmWin"));
  TResultView* view = window.findChild<TResultView*>(QStringLiteral("lbResult"));
};

// The caret in the middle of the text; each keystroke types Typed there or takes the one
// typed before back, so that the text keeps its size. The keys go through the text box's
// own handling, as a user's do.
void TypeInTheMiddle(benchmark::State& State, TWindow& Window, const QString& Typed) {
  TfrmMain& window = Window.window;
  TMemo* memo = Window.memo;
  TResultView* view = Window.view;
  QApplication::processEvents();
  memo->setFocus();
  memo->SetCursorPosition(memo->Text().size() / 2);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Typed);
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QImage screen(window.size(), QImage::Format_RGB32);
  // The result as the screen shows it: the recovered Arabic in its place when reading back.
  QWidget* result =
      view->isVisibleTo(&window)
          ? view->viewport()
          : window.findChild<QPlainTextEdit*>(QStringLiteral("mmRecovered"))->viewport();
  bool typed = false;
  // The goal is every keystroke within a frame: the slowest one is kept besides the mean,
  // in time passed and in time of this thread's processor (which a machine shared with
  // other work does not swell).
  std::chrono::steady_clock::duration worst{};
  double worstCpu = 0;
  for (auto _ : State) {
    const auto began = std::chrono::steady_clock::now();
    const double beganCpu = ThreadMilliseconds();
    QApplication::sendEvent(memo, typed ? &backspace : &letter);
    typed = !typed;
    // The frame: the text box and the result painted as the screen shows them.
    memo->viewport()->render(&screen);
    result->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
    worst = std::max(worst, std::chrono::steady_clock::now() - began);
    worstCpu = std::max(worstCpu, ThreadMilliseconds() - beganCpu);
  }
  State.counters["worst_ms"] = std::chrono::duration<double, std::milli>(worst).count();
  State.counters["worst_cpu_ms"] = worstCpu;
  State.counters["paragraphs"] = static_cast<double>(memo->Text().count(u'\n') + 1);
  State.counters["memo_lines"] = memo->LineCount();
  State.counters["result_lines"] = view->LineCount();
}

// A letter typed inside a word.
void Keystroke(benchmark::State& State, bool Paragraph, std::size_t Size = kTextSize,
               QSize WindowSize = kFirstSize) {
  TWindow window(WindowSize);
  window.memo->SetText(UnicodeText(Paragraph, Size));
  TypeInTheMiddle(State, window, QStringLiteral("\u0628"));
}

// A file of 6 MB of digits without a line end, as Open reads it: the window once froze
// for 20 s opening it, and as long at every keystroke, while each change of a digit run
// cost time in proportion to the whole run.
constexpr qsizetype kDigitsSize = 6 << 20;
QByteArray Digits() {
  QByteArray digits;
  digits.reserve(kDigitsSize);
  while (digits.size() < kDigitsSize) digits += "1234567890";
  return digits;
}

QString DigitsFile(const QTemporaryDir& Dir) {
  const QString path = Dir.filePath(QStringLiteral("digits.txt"));
  const QByteArray digits = Digits();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(digits) != digits.size()) {
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

void OpenDigits(benchmark::State& State) {
  QTemporaryDir dir;
  const QString path = DigitsFile(dir);
  TWindow window;
  QImage screen(window.window.size(), QImage::Format_RGB32);
  for (auto _ : State) {
    State.PauseTiming();
    window.memo->ReplaceAll(QString());
    State.ResumeTiming();
    if (!window.window.Files().OpenFile(path)) State.SkipWithError("Open failed");
    window.memo->viewport()->render(&screen);
    window.view->viewport()->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
}

// A digit typed in the middle of the run, which keeps it one run.
void KeystrokeInDigits(benchmark::State& State, QSize WindowSize) {
  QTemporaryDir dir;
  TWindow window(WindowSize);
  if (!window.window.Files().OpenFile(DigitsFile(dir))) {
    State.SkipWithError("Open failed");
    return;
  }
  TypeInTheMiddle(State, window, QStringLiteral("5"));
}

// The text box's own part of a keystroke in the digits, without the window's conversion:
// its lines are laid out only as far as they are shown.
void MemoKeystrokeInDigits(benchmark::State& State) {
  TMemo memo;
  memo.resize(kMaximized);
  memo.show();
  const QString digits = QString::fromLatin1(Digits());
  memo.SetText(digits);
  memo.setFocus();
  memo.SetCursorPosition(digits.size() / 2);
  QKeyEvent digit(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QImage screen(memo.size(), QImage::Format_RGB32);
  bool typed = false;
  for (auto _ : State) {
    QApplication::sendEvent(&memo, typed ? &backspace : &digit);
    typed = !typed;
    memo.viewport()->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
}

// Ctrl+End in the digits just opened: every line before the end is laid out on the way,
// since where a line of one word starts depends on all before it.
void MemoEndOfDigits(benchmark::State& State) {
  TMemo memo;
  memo.resize(kMaximized);
  memo.show();
  const QString digits = QString::fromLatin1(Digits());
  QImage screen(memo.size(), QImage::Format_RGB32);
  for (auto _ : State) {
    State.PauseTiming();
    memo.SetText(digits);
    State.ResumeTiming();
    memo.SetCursorPosition(digits.size());
    memo.viewport()->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
  State.counters["lines_laid_out"] = static_cast<double>(memo.LinesLaidOut());
}

BENCHMARK(MemoEndOfDigits)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(MemoKeystrokeInDigits)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenDigits)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(KeystrokeInDigits, , kFirstSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(KeystrokeInDigits, Maximized, kMaximized)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same keystroke without the text box: what the window itself does for it, the
// text decoded and converted again where it changed, and the result laid out and its
// visible lines painted. Each round types a letter in the middle or takes it back.
class TResultKeystroke {
 public:
  explicit TResultKeystroke(bool Paragraph)
      : Text(UnicodeText(Paragraph)), middle_(Text.size() / 2) {
    View.resize(535, 200);
    View.show();
    QFont font(QStringLiteral("QVZelvarNaskh"));
    font.setPixelSize(16);
    View.SetFont(font);
    ShowConversion(Live, View, Text, {}, View.MeasureFont(), kWidth, true);
    screen_ = QImage(View.size(), QImage::Format_RGB32);
  }

  // The change, as the text box hands it on.
  TTextChange Type() {
    const auto at = static_cast<std::size_t>(middle_);
    typed_ = !typed_;
    if (typed_) {
      Text.insert(middle_, QChar(0x0628));
      return {at, 0, 1};
    }
    Text.remove(middle_, 1);
    return {at, 1, 0};
  }
  void Paint() {
    View.viewport()->render(&screen_);
    benchmark::DoNotOptimize(screen_.bits());
  }

  static constexpr std::int32_t kWidth = 399;  // the window's line width at its start
  TResultView View;
  TLiveConversion Live;
  QString Text;

 private:
  qsizetype middle_;
  QImage screen_;
  bool typed_ = false;
};

void ResultUpdate(benchmark::State& State, bool Paragraph) {
  TResultKeystroke keystroke(Paragraph);
  for (auto _ : State) {
    const TTextChange change = keystroke.Type();
    ShowConversion(keystroke.Live, keystroke.View, keystroke.Text, change,
                   keystroke.View.MeasureFont(), TResultKeystroke::kWidth, true);
    keystroke.Paint();
  }
  State.counters["result_lines"] = keystroke.View.LineCount();
}

void ResultUpdateInParagraphs(benchmark::State& State) { ResultUpdate(State, false); }
void ResultUpdateInOneParagraph(benchmark::State& State) { ResultUpdate(State, true); }

BENCHMARK(ResultUpdateInParagraphs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ResultUpdateInOneParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A megabyte pasted over the text, as the Paste button does: the text box wraps all of
// it, and the whole result is converted and laid out.
void Paste(benchmark::State& State, bool Paragraph) {
  TfrmMain window;
  window.resize(608, 534);
  window.show();
  auto* memo = window.findChild<TMemo*>(QStringLiteral("mmWin"));
  auto* view = window.findChild<TResultView*>(QStringLiteral("lbResult"));
  QFont font(QStringLiteral("QVZelvarNaskh"));
  font.setPixelSize(16);
  view->SetFont(font);
  const QString text = UnicodeText(Paragraph);
  QImage screen(window.size(), QImage::Format_RGB32);
  // The result as the screen shows it: the recovered Arabic in its place when reading back.
  QWidget* result =
      view->isVisibleTo(&window)
          ? view->viewport()
          : window.findChild<QPlainTextEdit*>(QStringLiteral("mmRecovered"))->viewport();
  for (auto _ : State) {
    State.PauseTiming();
    memo->ReplaceAll(QString());
    State.ResumeTiming();
    memo->ReplaceAll(text);
    memo->viewport()->render(&screen);
    result->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
  State.counters["memo_lines"] = memo->LineCount();
}

void PasteParagraphs(benchmark::State& State) { Paste(State, false); }
void PasteOneParagraph(benchmark::State& State) { Paste(State, true); }

BENCHMARK(PasteParagraphs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PasteOneParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void KeystrokeInParagraphs(benchmark::State& State) { Keystroke(State, false); }
void KeystrokeInOneParagraph(benchmark::State& State) { Keystroke(State, true); }

BENCHMARK(KeystrokeInParagraphs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(KeystrokeInOneParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Back to Arabic: 8 MB of glyph text (the font's characters of the codes of paragraphs of
// prose, as a Unicode program copies them out of a document) in the text box, and a glyph
// typed in the middle: the recovered Arabic is read again for it.
constexpr std::size_t kGlyphTextSize = 8 << 20;
void KeystrokeInGlyphText(benchmark::State& State) {
  TWindow window;
  auto* direction = window.window.findChild<QComboBox*>(QStringLiteral("cbDirection"));
  direction->setCurrentIndex(direction->findData(static_cast<int>(TDirection::ToArabic)));
  const std::string prose = ArabicText(kGlyphTextSize / 2, false);
  std::string codes;
  ConvertText(prose, window.view->MeasureFont(), 520, false, codes);
  QString glyphs = FontTextOfCodes(codes);
  while (static_cast<std::size_t>(glyphs.size()) < kGlyphTextSize) glyphs += glyphs;
  window.memo->SetText(glyphs.left(static_cast<qsizetype>(kGlyphTextSize)));
  // BEH alone, glyph code 86, is U+2020 as a Windows-1252 character.
  TypeInTheMiddle(State, window, QStringLiteral("\u2020"));
}
BENCHMARK(KeystrokeInGlyphText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Maximized, and with the largest text the window takes: the goal is the same frame.
BENCHMARK_CAPTURE(Keystroke, InParagraphsMaximized, false, kTextSize, kMaximized)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(Keystroke, In8MbParagraphsMaximized, false, kLargestText, kMaximized)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(Keystroke, In8MbOneParagraphMaximized, true, kLargestText, kMaximized)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace zelvar::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window as it first starts, converting into codes: not with the settings that the
  // user's (or a test's) last session kept, such as the reverse direction.
  const QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  QApplication application(argc, argv);
  zelvar::RegisterBundledFonts();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
