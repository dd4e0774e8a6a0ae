// The window's file commands: Open (UTF-8 or Windows-1256, told apart), Save result (the
// command line's bytes, never half a file), a dropped file, Ctrl+C on the result, and the
// buttons' places in the layout.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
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
  void openIsOneUndoableStep_data();
  void openIsOneUndoableStep();
  void saveFails_data();
  void saveFails();
  void saveOverExisting_data();
  void saveOverExisting();
  void saveOverAPipeThroughTheDialog();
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

// kText's UTF-16 code units, in one byte order, with or without the byte order mark.
QByteArray Utf16(const QString& Text, bool LittleEndian, bool Bom) {
  QByteArray bytes;
  QString text = Text;
  if (Bom) text.prepend(QChar(0xFEFF));
  for (const QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode());
    bytes.append(LittleEndian ? low : high);
    bytes.append(LittleEndian ? high : low);
  }
  return bytes;
}

void TFileCommandsTest::decode_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");  // empty when an error is expected
  QTest::addColumn<int>("encoding");
  QTest::addColumn<int>("errorOffset");    // of a UTF-8 fault
  QTest::addColumn<int>("notTextOffset");  // of what no text holds
  constexpr int utf8 = static_cast<int>(TFileEncoding::Utf8);
  constexpr int utf16LE = static_cast<int>(TFileEncoding::Utf16LE);
  constexpr int utf16BE = static_cast<int>(TFileEncoding::Utf16BE);
  constexpr int cp1256 = static_cast<int>(TFileEncoding::Windows1256);
  const QByteArray kUtf8 = kText.toUtf8();
  QTest::newRow("UTF-8") << kUtf8 << kText << utf8 << -1 << -1;
  QTest::newRow("UTF-8, CR LF and a lone CR")
      << QByteArray("a\r\nb\rc\n") << QStringLiteral("a\r\nb\rc\n") << utf8 << -1 << -1;
  QTest::newRow("UTF-8 with a byte order mark")
      << QByteArray("\xEF\xBB\xBF") + kUtf8 << kText << utf8 << -1 << -1;
  QTest::newRow("Windows-1256") << Windows1256(kText) << kText << cp1256 << -1 << -1;
  QTest::newRow("Windows-1256, CR LF")
      << Crlf(Windows1256(kText)) << QString(kText).replace(u'\n', QStringLiteral("\r\n")) << cp1256
      << -1 << -1;
  // A letter and a question mark whose two bytes happen to be a UTF-8 character: the rest
  // of the text decides.
  QTest::newRow("Windows-1256 with a pair UTF-8 accepts")
      << Windows1256(QStringLiteral("ما هذا؟ كتاب")) << QStringLiteral("ما هذا؟ كتاب") << cp1256
      << -1 << -1;
  QTest::newRow("ASCII") << QByteArray("abc 123") << QStringLiteral("abc 123") << utf8 << -1 << -1;
  QTest::newRow("empty") << QByteArray() << QString() << utf8 << -1 << -1;
  QTest::newRow("UTF-16LE with a byte order mark")
      << Utf16(kText, true, true) << kText << utf16LE << -1 << -1;
  QTest::newRow("UTF-16BE with a byte order mark, CR LF")
      << Utf16(QString(kText).replace("\n", "\r\n"), false, true)
      << QString(kText).replace("\n", "\r\n") << utf16BE << -1 << -1;
  QTest::newRow("UTF-16LE without one")
      << Utf16(kText, true, false) << kText << utf16LE << -1 << -1;
  QTest::newRow("UTF-16BE without one")
      << Utf16(kText, false, false) << kText << utf16BE << -1 << -1;
  QTest::newRow("UTF-16LE of Latin letters")
      << Utf16(QStringLiteral("abc"), true, false) << QStringLiteral("abc") << utf16LE << -1 << -1;
  // UTF-8 that was damaged, as the command line reports it: not Windows-1256 text.
  QTest::newRow("UTF-8 with a byte missing") << Damaged() << QString() << utf8 << kDamagedAt << -1;
  QTest::newRow("overlong slash between letters")
      << QByteArray("\xD8\xA8\xC0\xAF\xD8\xA8") << QString() << utf8 << 2 << -1;
  QTest::newRow("byte order mark, then Windows-1256")
      << QByteArray("\xEF\xBB\xBF") + Windows1256(kText) << QString() << utf8 << 3 << -1;
  // What is no text in any of them: NULs, control bytes, a lone surrogate.
  // Mostly NULs in every other byte: UTF-16 by its pattern, with a control character.
  QTest::newRow("a program") << QByteArray(
                                    "\x7F"
                                    "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0",
                                    20)
                             << QString() << utf16LE << -1 << 6;
  QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20)
                             << QString() << cp1256 << -1 << 6;
  QTest::newRow("UTF-8 with a NUL")
      << kUtf8.left(10) + QByteArray(1, '\0') + kUtf8.mid(10) << QString() << utf8 << -1 << 10;
  QTest::newRow("Windows-1256 with an escape")
      << Windows1256(kText).insert(4, '\x1B') << QString() << cp1256 << -1 << 4;
  QTest::newRow("UTF-8 with a C1 control")
      << QByteArray("\xD8\xA8\xC2\x85\xD8\xA8") << QString() << utf8 << -1 << 2;
  QTest::newRow("UTF-16LE with a lone surrogate")
      << QByteArray("\xFF\xFE\x28\x06\x00\xD8\x28\x06", 8) << QString() << utf16LE << -1 << 4;
  QTest::newRow("UTF-16LE cut after a byte") << Utf16(kText, true, true).chopped(1) << QString()
                                             << utf16LE << -1 << 2 * static_cast<int>(kText.size());
}

void TFileCommandsTest::decode() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QFETCH(int, encoding);
  QFETCH(int, errorOffset);
  QFETCH(int, notTextOffset);
  const TTextFile file =
      DecodeTextFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  QCOMPARE(file.Error ? static_cast<int>(file.Error->Offset) : -1, errorOffset);
  QCOMPARE(file.NotText ? static_cast<int>(file.NotText->Offset) : -1, notTextOffset);
  QCOMPARE(file.Text, text);
  if (errorOffset < 0) QCOMPARE(static_cast<int>(file.Encoding), encoding);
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
  QTest::newRow("a program")
      << "ls"
      << QByteArray(
             "\x7F"
             "ELF\x02\x01\x01\0\0\0",
             10)
      << QStringLiteral("ليس ملفاً نصياً: فيه رمز تحكم (U+007F) عند البايت 0، ولا يكون مثله في نص.");
  QTest::newRow("a picture") << "picture.png" << QByteArray("\x89PNG\r\n\x1A\n", 8)
                             << QStringLiteral("رمز تحكم (U+001A) عند البايت 6");
  QTest::newRow("UTF-16 with a lone surrogate")
      << "lone.txt" << QByteArray("\xFE\xFF\x06\x28\xDC\x00", 6)
      << QStringLiteral("نصف زوج بديل منفرد (U+DC00) عند البايت 4");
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

// Opening or dropping a file over an hour's typing must not lose it: Ctrl+Z brings it
// back, with its result and the caret where it was, and the steps before stay in the
// history. After the Open button, the keyboard is back in the text box.
void TFileCommandsTest::openIsOneUndoableStep_data() {
  QTest::addColumn<bool>("dropped");
  QTest::newRow("opened with the button") << false;
  QTest::newRow("dropped on the text box") << true;
}

void TFileCommandsTest::openIsOneUndoableStep() {
  QFETCH(bool, dropped);
  const QString path = dir_.filePath(QStringLiteral("undoable.txt"));
  QVERIFY(Write(path, kText.toUtf8()));
  const auto window = NewWindow();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  auto* memo = Control<TMemo>(*window, "mmWin");
  memo->SetText(QStringLiteral("بب"));
  memo->SetCursorPosition(2);
  memo->InsertText(QStringLiteral("ت"));
  memo->SetCursorPosition(1);
  const QString typed = memo->Text();
  const std::string typedResult = Control<TResultView>(*window, "lbResult")->Caption();

  if (dropped) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &drop);
    QTRY_COMPARE(memo->Text(), kText);
  } else {
    window->Files().AskOpenPath = [&] { return path; };
    QTest::mouseClick(window->Files().sbFileOpen, Qt::LeftButton);
    QCOMPARE(memo->Text(), kText);
    QVERIFY(memo->hasFocus());
  }
  QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo->Text(), typed);
  QCOMPARE(memo->CursorPosition(), 1);
  QVERIFY(!memo->HasSelection());
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()), Hex(typedResult));
  memo->Redo();
  QCOMPARE(memo->Text(), kText);
  memo->Undo();
  memo->Undo();
  QCOMPARE(memo->Text(), QStringLiteral("بب"));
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

// A file that is there already: the command line's rules, from the same code, except that
// what is not a file is refused, since the dialog offers files.
void TFileCommandsTest::saveOverExisting_data() {
  QTest::addColumn<QString>("existing");
  QTest::addColumn<QString>("why");  // empty: saved
  QTest::newRow("named pipe") << "fifo" << QStringLiteral("هذا الاسم لأنبوب مسمّى لا لملف");
  QTest::newRow("character device") << "device" << QStringLiteral("هذا الاسم لجهاز لا لملف");
  QTest::newRow("read-only, root or not") << "read-only" << QStringLiteral("فهو للقراءة فقط");
  QTest::newRow("hard-linked, both names see it") << "hard-linked" << QString();
  QTest::newRow("mode and owner kept") << "0640" << QString();
}

void TFileCommandsTest::saveOverExisting() {
  QFETCH(QString, existing);
  QFETCH(QString, why);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("result.bin"));
  const QByteArray name = QFile::encodeName(path);
  const QByteArray old = "the earlier result";
  if (existing == QLatin1String("fifo")) {
    QCOMPARE(::mkfifo(name.constData(), 0644), 0);
  } else if (existing == QLatin1String("device")) {
    if (::geteuid() != 0) QSKIP("only root makes device nodes");
    // The numbers of /dev/null, which Save as root used to replace with a file.
    QCOMPARE(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
  } else {
    QVERIFY(Write(path, old));
    if (existing == QLatin1String("hard-linked")) {
      QCOMPARE(::link(name.constData(), QFile::encodeName(path + ".link").constData()), 0);
    }
    const mode_t mode = existing == QLatin1String("read-only") ? 0444 : 0640;
    QCOMPARE(::chmod(name.constData(), mode), 0);
  }
  struct stat before {};
  QCOMPARE(::lstat(name.constData(), &before), 0);
  const auto window = NewWindow();
  Control<TMemo>(*window, "mmWin")->SetText(kText);
  const std::string& codes = Control<TResultView>(*window, "lbResult")->Caption();

  TShownFailures shown;
  QCOMPARE(window->Files().SaveResult(path), why.isEmpty());
  struct stat after {};
  QCOMPARE(::lstat(name.constData(), &after), 0);
  QCOMPARE(after.st_mode, before.st_mode);  // the kind of file, and its mode
  QCOMPARE(after.st_uid, before.st_uid);
  QCOMPARE(after.st_nlink, before.st_nlink);
  if (why.isEmpty()) {
    QCOMPARE(shown.Messages, QStringList());
    QCOMPARE(Read(path).toHex(' ').toUpper(), Hex(codes));
    if (existing == QLatin1String("hard-linked")) {
      QCOMPARE(after.st_ino, before.st_ino);
      QCOMPARE(Read(path + ".link").toHex(' ').toUpper(), Hex(codes));
    }
  } else {
    QCOMPARE(shown.Messages.size(), 1);
    const QString& message = shown.Messages.front();
    QVERIFY2(message.startsWith(QStringLiteral("تعذر حفظ النتيجة في الملف:")), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    if (S_ISREG(after.st_mode)) QCOMPARE(Read(path), old);
  }
  // Nothing left beside it.
  QStringList expected{QStringLiteral("result.bin")};
  if (existing == QLatin1String("hard-linked")) expected << QStringLiteral("result.bin.link");
  QCOMPARE(QDir(folder.path())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
           expected);
}

// As a user does it: Ctrl+S, the pipe's name in the file dialog, "yes" to replacing it.
void TFileCommandsTest::saveOverAPipeThroughTheDialog() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("pipe"));
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
  const auto window = NewWindow();
  Control<TMemo>(*window, "mmWin")->SetText(kText);
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));

  bool asked = false;
  WithFileDialog([&](QFileDialog* Dialog) {
    // The name is typed into the dialog's name box, as a user does: QFileDialog::selectFile
    // leaves that box alone while it has the focus, and whether it has it yet depends on
    // when the dialog was activated.
    auto* name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    // The dialog asks whether to replace the file; the answer is yes. A dialog that never
    // asks is given up after a while, so that it fails the test instead of hanging it.
    auto* answer = new QTimer;
    QElapsedTimer waiting;
    waiting.start();
    QObject::connect(answer, &QTimer::timeout, [answer, &asked, Dialog, waiting] {
      // The question, wherever it stands: under load it may not be the active window yet.
      QMessageBox* box = nullptr;
      for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* b = qobject_cast<QMessageBox*>(shown); b && b->isVisible()) box = b;
      }
      if (box && box->button(QMessageBox::Yes)) {
        answer->stop();
        answer->deleteLater();
        asked = true;
        box->button(QMessageBox::Yes)->click();
      } else if (waiting.elapsed() > 20000) {
        answer->stop();
        answer->deleteLater();
        Dialog->reject();
      }
    });
    answer->start(20);
    QMetaObject::invokeMethod(Dialog, "accept");  // as Save in the dialog does
  });
  TShownFailures shown;
  QTest::keyClick(Control<TMemo>(*window, "mmWin"), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(asked);
  QCOMPARE(shown.Messages.size(), 1);
  QVERIFY2(shown.Messages.front().contains(QStringLiteral("هذا الاسم لأنبوب مسمّى لا لملف")),
           qPrintable(shown.Messages.front()));
  struct stat after {};
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
  QVERIFY(S_ISFIFO(after.st_mode));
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
