#include "file_commands.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <optional>

#include "file_dialog.h"
#include "focus_ring.h"
#include "handler_guard.h"
#include "main_window.h"
#include "memo.h"
#include "output_file.h"
#include "panel.h"
#include "result_view.h"
#include "text_file.h"

namespace zelvar {

namespace {

const QString kFileFilter = QStringLiteral("ملفات نصية (*.txt);;كل الملفات (*)");

// A path reads left to right inside the Arabic message.
QString Isolated(const QString& Path) {
  return QChar(0x2066) + QDir::toNativeSeparators(Path) + QChar(0x2069);
}

void Fail(const QString& What, const QString& Path, const QString& Why) {
  ShowFailure(What + QLatin1Char('\n') + Isolated(Path) + QStringLiteral("\n\n") + Why);
}

void FailOpen(const QString& Path, const QString& Why) {
  Fail(QStringLiteral("تعذر فتح الملف:"), Path, Why);
}

// Why Save did not write the file, in the window's language; the system's own words for
// the cause, as the window shows them elsewhere.
QString SaveFailureArabic(const TOutputFailure& Failure) {
  const QString cause = Failure.Errno != 0 ? QString::fromLocal8Bit(std::strerror(Failure.Errno))
                                           : QStringLiteral("لم يُكتب شيء");
  const QString onlyFiles = QStringLiteral("، والنتيجة لا تُحفظ إلا في ملف عادي.");
  switch (Failure.Fault) {
    case TOutputFault::System:
      return cause;
    case TOutputFault::NotPermitted:
      return QStringLiteral("لم يُستبدل الملف، فليس لك أن تكتب فيه (%1).").arg(cause);
    case TOutputFault::ReadOnly:
      return QStringLiteral("لم يُستبدل الملف، فهو للقراءة فقط.");
    case TOutputFault::Device:
      return QStringLiteral("لم يُحفظ فيه شيء: هذا الاسم لجهاز لا لملف") + onlyFiles;
    case TOutputFault::Pipe:
      return QStringLiteral("لم يُحفظ فيه شيء: هذا الاسم لأنبوب مسمّى لا لملف") + onlyFiles;
    case TOutputFault::NotAFile:
      return QStringLiteral("لم يُحفظ فيه شيء: هذا الاسم ليس لملف عادي") + onlyFiles;
    case TOutputFault::CannotStage:
      return QStringLiteral("تعذر تجهيز النتيجة في المجلد المؤقت (%1).").arg(cause);
    case TOutputFault::NoRoomInPlace:
      return QStringLiteral(
                 "لم يُستبدل الملف، فلا يتسع القرص لنسخة ثانية من النتيجة (%1)، "
                 "وبقي الملف كما كان.")
          .arg(cause);
    case TOutputFault::IncompleteCopy:
      return QStringLiteral("كُتبت النتيجة في مكان الملف ثم تعذر إتمامها (%1)، فالملف الآن ناقص.")
          .arg(cause);
  }
  return cause;
}

// A button of the window's kind, placed by its gap to the panel's right edge, which it
// then keeps as the panel changes width.
QPushButton* NewButton(TPanel* Panel, const char* Name, int RightGap, int Top, int Width,
                       const QString& Caption) {
  auto* button = new TButton(Caption, Panel);
  button->setObjectName(QLatin1String(Name));
  button->setFocusPolicy(Qt::StrongFocus);
  button->setGeometry(Panel->width() - RightGap - Width, Top, Width, 32);
  Panel->AnchorRight(button);
  button->show();
  return button;
}

QAction* NewAction(QWidget* Owner, const QString& Caption, QKeySequence::StandardKey Key,
                   Qt::ShortcutContext Context) {
  auto* action = new QAction(Caption, Owner);
  action->setShortcut(Key);
  action->setShortcutContext(Context);
  Owner->addAction(action);
  return action;
}

// The one local file of a drag; other drags (text, several files) go their usual way.
std::optional<QString> DraggedFile(const QMimeData* Data) {
  if (!Data || !Data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = Data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  return urls.front().toLocalFile();
}

}  // namespace

TFileCommands::TFileCommands(TfrmMain* Window) : QObject(Window), window_(Window) {
  // Beside Paste and Clear, and beside Copy, in the gaps the design leaves.
  sbFileOpen = NewButton(Window->Panel4, "sbFileOpen", 439, 65, 65, QStringLiteral("فتح..."));
  sbResultSave =
      NewButton(Window->Panel5, "sbResultSave", 225, 36, 90, QStringLiteral("حفظ النتيجة..."));

  AskOpenPath = [this] {
    return AskFilePath(window_, QStringLiteral("فتح ملف نصي"), folder_, kFileFilter,
                       QFileDialog::AcceptOpen);
  };
  AskSavePath = [this] {
    return AskFilePath(window_, QStringLiteral("حفظ النتيجة"), folder_, kFileFilter,
                       QFileDialog::AcceptSave);
  };
  actOpen = NewAction(Window, sbFileOpen->text(), QKeySequence::Open, Qt::WindowShortcut);
  actSave = NewAction(Window, sbResultSave->text(), QKeySequence::Save, Qt::WindowShortcut);
  // The result takes the focus from a click or from Tab after the track bar, so that the
  // keyboard reaches it; Ctrl+C there copies as the Copy button does.
  TResultView* result = Window->lbResult;
  result->setFocusPolicy(Qt::StrongFocus);
  QWidget::setTabOrder(Window->TrackBar1, result);
  actCopy = NewAction(result, Window->sbResultCopy->text(), QKeySequence::Copy, Qt::WidgetShortcut);

  connect(actOpen, &QAction::triggered, this, [this] { RunGuarded([this] { OpenClick(); }); });
  connect(actSave, &QAction::triggered, this, [this] { RunGuarded([this] { SaveClick(); }); });
  connect(actCopy, &QAction::triggered, Window->sbResultCopy, &QPushButton::click);
  connect(sbFileOpen, &QPushButton::clicked, actOpen, &QAction::trigger);
  connect(sbResultSave, &QPushButton::clicked, actSave, &QAction::trigger);

  // On at first, so that a keystroke's effect is seen; off for one who reads a passage of
  // the result while typing elsewhere.
  actFollowEdits = new QAction(QStringLiteral("متابعة موضع التحرير"), this);
  actFollowEdits->setCheckable(true);
  actFollowEdits->setChecked(result->FollowsEdits());
  connect(actFollowEdits, &QAction::toggled, result, &TResultView::SetFollowsEdits);

  result->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(result, &QWidget::customContextMenuRequested, this, [this, result](const QPoint& At) {
    QMenu menu(result);
    menu.addAction(actCopy);
    menu.addAction(actSave);
    menu.addSeparator();
    menu.addAction(actFollowEdits);
    menu.exec(result->mapToGlobal(At));
  });

  // A file dropped anywhere on the window: on the parts that take drops of their own (the
  // input box, the boxes' edit fields) as on the rest.
  Window->setAcceptDrops(true);
  Window->installEventFilter(this);
  for (QWidget* child : Window->findChildren<QWidget*>()) {
    if (child->acceptDrops()) child->installEventFilter(this);
  }
}

bool TFileCommands::OpenFile(const QString& Path) {
  const QFileInfo info(Path);
  if (!info.exists()) {
    FailOpen(Path, QStringLiteral("الملف غير موجود."));
    return false;
  }
  if (!info.isFile()) {
    FailOpen(Path, QStringLiteral("ليس ملفاً عادياً."));
    return false;
  }
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) {
    FailOpen(Path, file.errorString());
    return false;
  }
  // One byte more than allowed tells a file that is too large, even one still growing.
  const QByteArray bytes = file.read(kMaxOpenBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    FailOpen(Path, file.errorString());
    return false;
  }
  if (bytes.size() > kMaxOpenBytes) {
    FailOpen(Path, QStringLiteral("الملف أكبر من %1 ميغابايت. حوّل الملفات الكبيرة بالأمر "
                                  "zelvar-convert.")
                       .arg(kMaxOpenBytes / (1024 * 1024)));
    return false;
  }
  const TTextFile text =
      DecodeTextFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (text.Error) {
    FailOpen(Path, QStringLiteral("ليس نصاً صالحاً بترميز UTF-8: %1 عند البايت %2.")
                       .arg(DescribeUtf8FaultArabic(text.Error->Fault))
                       .arg(text.Error->Offset));
    return false;
  }
  if (text.NotText) {
    FailOpen(Path, DescribeNotTextArabic(*text.NotText));
    return false;
  }
  folder_ = info.absolutePath();
  // One step that Ctrl+Z takes back, as Paste is: the text it replaces may be an hour's
  // typing. Back to Arabic, a file that is no Unicode text holds the glyph codes as bytes,
  // as Save result writes them.
  const bool codes =
      window_->direction_ == TDirection::ToArabic && text.Encoding == TFileEncoding::Windows1256;
  window_->mmWin->ReplaceAll(codes ? FontTextOfCodes(std::string_view(
                                         bytes.constData(), static_cast<std::size_t>(bytes.size())))
                                   : text.Text);
  return true;
}

bool TFileCommands::SaveResult(const QString& Path) {
  const std::string& codes = window_->SavedResult();
  // The command line's rules for a file that is there already, from the same code: its
  // mode, owner and other names kept, a read-only one left alone. A device or a pipe,
  // which the command line writes into, is refused: the dialog offers files.
  TOutputFile file;
  std::optional<TOutputFailure> failed =
      file.Open(QFile::encodeName(Path).toStdString(), TSpecialTargets::Refused);
  if (!failed) failed = file.Write(codes);
  if (!failed) failed = file.Commit();
  if (failed) {
    Fail(QStringLiteral("تعذر حفظ النتيجة في الملف:"), Path, SaveFailureArabic(*failed));
    return false;
  }
  folder_ = QFileInfo(Path).absolutePath();
  return true;
}

void TFileCommands::OpenClick() {
  const QString path = AskOpenPath();
  if (!path.isEmpty()) OpenFile(path);
  // Back to the text, as after Paste: the opened text is read and edited there.
  window_->mmWin->setFocus();
}

void TFileCommands::SaveClick() {
  const QString path = AskSavePath();
  if (!path.isEmpty()) SaveResult(path);
}

bool TFileCommands::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      if (!DraggedFile(drag->mimeData())) break;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      const std::optional<QString> path = DraggedFile(drop->mimeData());
      if (!path) break;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // Opened once the drop is over: a message box inside it would hold up the program
      // the file came from.
      QTimer::singleShot(0, this, [this, file = *path] { RunGuarded([&] { OpenFile(file); }); });
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}

}  // namespace zelvar
