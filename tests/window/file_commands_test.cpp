// The window's file commands: Open (UTF-8 or Windows-1256, told apart), Save result (the
// command line's bytes, never half a file), a dropped file, Ctrl+C on the result, and the
// buttons' places in the layout.
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>

#include "cli_options.h"
#include "combo_box.h"
#include "convert_command.h"
#include "fake_font_sizes.h"
#include "file_commands.h"
#include "font_size_combo_box.h"
#include "handler_guard.h"
#include "line_width.h"
#include "main_window.h"
#include "memo.h"
#include "panel.h"
#include "result_view.h"
#include "screen_units.h"
#include "text_file.h"
#include "window_controls.h"
#include "windows1256.h"

using namespace zelvar;

namespace {

const QString kFixtureFont = QStringLiteral(ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf");

// Vowel marks, a comma and a question mark of the Arabic script, digits and lam-alef: all in
// Windows-1256, and long enough to break into several lines.
const QString kText = QStringLiteral(
    "بِسْمِ اللهِ الرَّحْمَنِ الرَّحِيمِ\n"
    "كَتَبَ الطَّالِبُ دَرْسَهُ، ثُمَّ قَرَأَ 25 صَفْحَةً؟\n"
    "لا إِلَهَ إِلَّا هُوَ");

QByteArray Windows1256(const QString& Text) {
  QByteArray bytes;
  for (const QChar c : Text) {
    const int byte = UnicodeToWindows1256(c.unicode());
    if (byte < 0) qFatal("not in Windows-1256: U+%04X", c.unicode());
    bytes.append(static_cast<char>(byte));
  }
  return bytes;
}

// kText as UTF-8 with the second byte of a letter cut out: a truncated sequence at
// kDamagedAt.
constexpr int kDamagedAt = 40;
QByteArray Damaged() {
  QByteArray bytes = kText.toUtf8();
  if ((static_cast<std::uint8_t>(bytes[kDamagedAt]) & 0xE0) != 0xC0) qFatal("not a lead byte");
  return bytes.remove(kDamagedAt + 1, 1);
}

QByteArray Crlf(QByteArray Bytes) { return Bytes.replace("\n", "\r\n"); }

bool Write(const QString& Path, const QByteArray& Bytes) {
  QFile file(Path);
  return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

QByteArray Read(const QString& Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QByteArray Hex(const std::string& Bytes) {
  return QByteArray::fromStdString(Bytes).toHex(' ').toUpper();
}

void UserEdits(TComboBox* Box, const QString& Text) {
  Box->lineEdit()->setText(Text);
  emit Box->lineEdit()->textEdited(Text);
}

// The messages shown while it lives, in place of message boxes.
class TShownFailures {
 public:
  TShownFailures() : kept_(ShowFailure) {
    ShowFailure = [this](const QString& Message) { Messages << Message; };
  }
  ~TShownFailures() { ShowFailure = kept_; }
  QStringList Messages;

 private:
  std::function<void(const QString&)> kept_;
};

// Runs Action on the file dialog once it is shown.
void WithFileDialog(const std::function<void(QFileDialog*)>& Action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, Action] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      Action(dialog);
    }
  });
  timer->start(20);
}

}  // namespace

class TFileCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void decode_data();
  void decode();
  void openAndSave_data();
  void openAndSave();
  void openFails_data();
  void openFails();
  void saveFails_data();
  void saveFails();
  void drop_data();
  void drop();
  void shortcuts();
  void buttonsInLayout();

 private:
  std::unique_ptr<TfrmMain> NewWindow();

  TFakeFontSizes sizes_{QStringLiteral("QVtFixtureAnsi"), QStringLiteral("outline")};
  QTemporaryDir dir_;
};

void TFileCommandsTest::initTestCase() {
  QVERIFY(QFontDatabase::addApplicationFont(kFixtureFont) >= 0);
  QVERIFY(dir_.isValid());
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
}

std::unique_ptr<TfrmMain> TFileCommandsTest::NewWindow() {
  auto window = std::make_unique<TfrmMain>(
      nullptr, TFontServices{[] { return QStringList{"QVtFixtureAnsi"}; }, &sizes_});
  window->show();
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  UserEdits(Control<TFontSizeComboBox>(*window, "FontSizeComboBox1"), QStringLiteral("12"));
  return window;
}

void TFileCommandsTest::decode_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");  // empty when an error is expected
  QTest::addColumn<bool>("windows1256");
  QTest::addColumn<int>("errorOffset");
  const QByteArray utf8 = kText.toUtf8();
  QTest::newRow("UTF-8") << utf8 << kText << false << -1;
  QTest::newRow("UTF-8, CR LF and a lone CR")
      << QByteArray("a\r\nb\rc\n") << QStringLiteral("a\r\nb\rc\n") << false << -1;
  QTest::newRow("UTF-8 with a byte order mark")
      << QByteArray("\xEF\xBB\xBF") + utf8 << kText << false << -1;
  QTest::newRow("Windows-1256") << Windows1256(kText) << kText << true << -1;
  QTest::newRow("Windows-1256, CR LF")
      << Crlf(Windows1256(kText)) << QString(kText).replace(u'\n', QStringLiteral("\r\n")) << true
      << -1;
  // A letter and a question mark whose two bytes happen to be a UTF-8 character: the rest
  // of the text decides.
  QTest::newRow("Windows-1256 with a pair UTF-8 accepts")
      << Windows1256(QStringLiteral("ما هذا؟ كتاب")) << QStringLiteral("ما هذا؟ كتاب") << true
      << -1;
  QTest::newRow("ASCII") << QByteArray("abc 123") << QStringLiteral("abc 123") << false << -1;
  QTest::newRow("empty") << QByteArray() << QString() << false << -1;
  // UTF-8 that was damaged, as the command line reports it: not Windows-1256 text.
  QTest::newRow("UTF-8 with a byte missing") << Damaged() << QString() << false << kDamagedAt;
  QTest::newRow("overlong slash between letters")
      << QByteArray("\xD8\xA8\xC0\xAF\xD8\xA8") << QString() << false << 2;
  QTest::newRow("byte order mark, then Windows-1256")
      << QByteArray("\xEF\xBB\xBF") + Windows1256(kText) << QString() << false << 3;
}

void TFileCommandsTest::decode() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(bool, windows1256);
  QFETCH(int, errorOffset);
  const TTextFile file =
      DecodeTextFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  QCOMPARE(file.Error ? static_cast<int>(file.Error->Offset) : -1, errorOffset);
  QCOMPARE(file.Text, text);
  QCOMPARE(file.Windows1256, windows1256);
}

void TFileCommandsTest::openAndSave_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("UTF-8") << kText.toUtf8();
  QTest::newRow("UTF-8 with a byte order mark, CR LF")
      << QByteArray("\xEF\xBB\xBF") + Crlf(kText.toUtf8());
  QTest::newRow("Windows-1256") << Windows1256(kText);
  QTest::newRow("Windows-1256, CR LF") << Crlf(Windows1256(kText));
}

void TFileCommandsTest::openAndSave() {
  QFETCH(QByteArray, bytes);
  const QString input = dir_.filePath(QStringLiteral("input.txt"));
  const QString saved = dir_.filePath(QStringLiteral("saved.bin"));
  const QString expected = dir_.filePath(QStringLiteral("expected.bin"));
  QVERIFY(Write(input, bytes));
  QVERIFY(Write(saved, "an earlier file, replaced"));
  const auto window = NewWindow();
  Control<TMemo>(*window, "mmWin")->SetText(QStringLiteral("replaced"));

  QVERIFY(window->Files().OpenFile(input));
  QCOMPARE(Control<TMemo>(*window, "mmWin")->Text(), kText);
  QVERIFY(window->Files().SaveResult(saved));

  // The command line on the text the window now holds (Unicode, whatever the file's
  // encoding), with the window's font, size, width and toggle. Its Windows-1256 route is
  // not the reference: it keeps that code page's own table, where the Arabic comma has no
  // glyph, while Unicode input folds it to the font's comma.
  const QString unicodeInput = dir_.filePath(QStringLiteral("input-utf8.txt"));
  QVERIFY(Write(unicodeInput, kText.toUtf8()));
  QCOMPARE(Control<TResultView>(*window, "lbResult")->MeasureFont().pixelSize(),
           PointsToPixels(12, 96));
  TCliOptions options;
  options.FontFile = kFixtureFont.toStdString();
  options.Points = 12;
  options.Width = LineWidthFor(Control<QSlider>(*window, "TrackBar1")->width(),
                               Control<QSlider>(*window, "TrackBar1")->value());
  options.Justify = true;
  options.InputFile = unicodeInput.toStdString();
  options.OutputFile = expected.toStdString();
  QCOMPARE(RunConvertCommand(options, stdin, stdout, stderr), 0);
  const QByteArray codes = Read(expected);
  QVERIFY(codes.count("\r\n") >= 2);  // the text's own line breaks
  QCOMPARE(Read(saved).toHex(' '), codes.toHex(' '));
}

void TFileCommandsTest::openFails_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");  // not written when empty
  QTest::addColumn<QString>("why");
  QTest::newRow("invalid UTF-8") << "cut.txt" << Damaged()
                                 << QStringLiteral(
                                        "ليس نصاً صالحاً بترميز UTF-8: تسلسل ناقص عند البايت 40.");
  QTest::newRow("missing") << "missing.txt" << QByteArray() << QStringLiteral("الملف غير موجود.");
  QTest::newRow("a folder") << "." << QByteArray() << QStringLiteral("ليس ملفاً عادياً.");
  QTest::newRow("too large") << "large.txt" << QByteArray(TFileCommands::kMaxOpenBytes + 1, 'a')
                             << QStringLiteral("الملف أكبر من 8 ميغابايت");
}

void TFileCommandsTest::openFails() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, why);
  const QString path = dir_.filePath(name);
  if (!bytes.isEmpty()) QVERIFY(Write(path, bytes));
  const auto window = NewWindow();
  Control<TMemo>(*window, "mmWin")->SetText(QStringLiteral("بب"));
  const std::string result = Control<TResultView>(*window, "lbResult")->Caption();

  TShownFailures shown;
  QVERIFY(!window->Files().OpenFile(path));
  QCOMPARE(shown.Messages.size(), 1);
  const QString& message = shown.Messages.front();
  QVERIFY2(message.startsWith(QStringLiteral("تعذر فتح الملف:")), qPrintable(message));
  QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
  QVERIFY2(message.contains(why), qPrintable(message));
  QCOMPARE(Control<TMemo>(*window, "mmWin")->Text(), QStringLiteral("بب"));
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()), Hex(result));
  QFile::remove(path);
}

void TFileCommandsTest::saveFails_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<qint64>("fileSizeLimit");  // 0: none
  // Fails for every user, root too: no folder can be made inside a file.
  QTest::newRow("folder is a file") << "plain.txt/result.txt" << qint64(0);
  // The disk fills up halfway: the file in place stays as it was, and nothing else is left.
  QTest::newRow("write fails halfway") << "result.txt" << qint64(8);
}

void TFileCommandsTest::saveFails() {
  QFETCH(QString, target);
  QFETCH(qint64, fileSizeLimit);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QByteArray old = "the earlier result";
  QVERIFY(Write(folder.filePath(QStringLiteral("plain.txt")), old));
  QVERIFY(Write(folder.filePath(QStringLiteral("result.txt")), old));
  const QString path = folder.filePath(target);
  const auto window = NewWindow();
  Control<TMemo>(*window, "mmWin")->SetText(kText);
  QVERIFY(Control<TResultView>(*window, "lbResult")->Caption().size() >
          static_cast<std::size_t>(fileSizeLimit) + 100);

  TShownFailures shown;
  bool saved = true;
  if (fileSizeLimit > 0) {
    rlimit kept{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit small = kept;
    small.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails with EFBIG
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    saved = window->Files().SaveResult(path);
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, signal);
  } else {
    saved = window->Files().SaveResult(path);
  }
  QVERIFY(!saved);
  QCOMPARE(shown.Messages.size(), 1);
  QVERIFY2(shown.Messages.front().startsWith(QStringLiteral("تعذر حفظ النتيجة في الملف:")),
           qPrintable(shown.Messages.front()));
  QVERIFY2(shown.Messages.front().contains(QDir::toNativeSeparators(path)),
           qPrintable(shown.Messages.front()));
  QCOMPARE(Read(folder.filePath(QStringLiteral("plain.txt"))), old);
  QCOMPARE(Read(folder.filePath(QStringLiteral("result.txt"))), old);
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
           QStringList({"plain.txt", "result.txt"}));
}

void TFileCommandsTest::drop_data() {
  QTest::addColumn<QString>("on");
  QTest::addColumn<int>("files");  // 0: text
  QTest::addColumn<bool>("opened");
  QTest::newRow("file on the input box") << "mmWin" << 1 << true;
  QTest::newRow("file on the font box") << "cbQVFonts" << 1 << true;
  QTest::newRow("file on the window") << "frmMain" << 1 << true;
  QTest::newRow("two files") << "frmMain" << 2 << false;
  QTest::newRow("text") << "frmMain" << 0 << false;
}

void TFileCommandsTest::drop() {
  QFETCH(QString, on);
  QFETCH(int, files);
  QFETCH(bool, opened);
  const QString path = dir_.filePath(QStringLiteral("dropped.txt"));
  QVERIFY(Write(path, Windows1256(kText)));
  const auto window = NewWindow();
  QWidget* target = window.get();
  if (on == QLatin1String("mmWin")) target = Control<TMemo>(*window, "mmWin")->viewport();
  if (on == QLatin1String("cbQVFonts"))
    target = Control<TComboBox>(*window, "cbQVFonts")->lineEdit();

  QMimeData data;
  if (files == 0) data.setText(path);
  QList<QUrl> urls;
  for (int i = 0; i < files; ++i) urls << QUrl::fromLocalFile(path);
  if (files > 0) data.setUrls(urls);
  const QPointF at(5, 5);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QCOMPARE(enter.isAccepted(), opened);
  if (!opened) return;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QVERIFY(drop.isAccepted());
  QTRY_COMPARE(Control<TMemo>(*window, "mmWin")->Text(), kText);
  QCOMPARE(Control<TComboBox>(*window, "cbQVFonts")->Text(), QStringLiteral("QVtFixtureAnsi"));
}

void TFileCommandsTest::shortcuts() {
  const QString input = dir_.filePath(QStringLiteral("typed.txt"));
  const QString output = dir_.filePath(QStringLiteral("from-ctrl-s.bin"));
  QVERIFY(Write(input, kText.toUtf8()));
  const auto window = NewWindow();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  Control<TMemo>(*window, "mmWin")->setFocus();

  // Ctrl+O and Ctrl+S ask for a file, wherever the focus is; the file dialog first, and
  // Cancel there changes nothing.
  QString asked;
  WithFileDialog([&](QFileDialog* Dialog) {
    asked = Dialog->windowTitle();
    Dialog->reject();
  });
  QTest::keyClick(Control<TMemo>(*window, "mmWin"), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(asked, QStringLiteral("فتح ملف نصي"));
  QCOMPARE(Control<TMemo>(*window, "mmWin")->Text(), QString());
  window->activateWindow();  // back from the dialog
  QVERIFY(QTest::qWaitForWindowActive(window.get()));

  window->Files().AskOpenPath = [&] { return input; };
  window->Files().AskSavePath = [&] { return output; };
  QTest::keyClick(Control<TMemo>(*window, "mmWin"), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Control<TMemo>(*window, "mmWin")->Text(), kText);
  QTest::keyClick(Control<TMemo>(*window, "mmWin"), Qt::Key_S, Qt::ControlModifier);
  const std::string& codes = Control<TResultView>(*window, "lbResult")->Caption();
  QCOMPARE(Read(output).toHex(' ').toUpper(), Hex(codes));

  // Tab after the track bar reaches the result; Ctrl+C there copies as Copy does.
  Control<QSlider>(*window, "TrackBar1")->setFocus();
  QTest::keyClick(Control<QSlider>(*window, "TrackBar1"), Qt::Key_Tab);
  QVERIFY(Control<TResultView>(*window, "lbResult")->hasFocus());
  QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
  QTest::keyClick(Control<TResultView>(*window, "lbResult"), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("#1").toHex(' ').toUpper(),
           Hex(codes + '\0'));

  // In the input box, Ctrl+C stays the box's own.
  Control<TMemo>(*window, "mmWin")->setFocus();
  Control<TMemo>(*window, "mmWin")->SelectAll();
  QTest::keyClick(Control<TMemo>(*window, "mmWin"), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), kText);
  QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat("#1"));
}

void TFileCommandsTest::buttonsInLayout() {
  const auto window = NewWindow();
  QCOMPARE(window->Files().sbFileOpen->text(), QStringLiteral("فتح..."));
  QCOMPARE(window->Files().sbResultSave->text(), QStringLiteral("حفظ النتيجة..."));
  for (const QSize& client : {QSize(608, 534), QSize(900, 700)}) {
    window->resize(client);
    QTRY_COMPARE(window->size(), client);
    // Beside Paste and Clear, and beside Copy, in line with them, overlapping nothing.
    QCOMPARE(window->Files().sbFileOpen->geometry().top(),
             Control<QPushButton>(*window, "sbWinClear")->y());
    QCOMPARE(window->Files().sbResultSave->geometry().top(),
             Control<QPushButton>(*window, "sbResultCopy")->y());
    for (QWidget* button : {static_cast<QWidget*>(window->Files().sbFileOpen),
                            static_cast<QWidget*>(window->Files().sbResultSave)}) {
      QVERIFY(button->isVisible());
      QVERIFY(button->parentWidget()->rect().contains(button->geometry()));
      for (QWidget* other :
           button->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == button || !other->isVisible()) continue;
        QVERIFY2(!other->geometry().intersects(button->geometry()),
                 qPrintable(button->objectName() + " overlaps " + other->objectName()));
      }
    }
  }
}

QTEST_MAIN(TFileCommandsTest)
#include "file_commands_test.moc"
