// The main window from the keyboard: the order Tab takes, the shortcuts, and what the
// controls tell a screen reader and a hovering pointer.
//
// Escape does nothing here on purpose: on the desktops Zelvar runs on, Escape closes
// dialogs, menus and the boxes' open lists, which take it first; a main window that
// hid or minimized itself on Escape would lose the user's place on a stray key press.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "combo_box.h"
#include "file_commands.h"
#include "font_size_combo_box.h"
#include "handler_guard.h"
#include "main_window.h"
#include "memo.h"
#include "result_view.h"

namespace zelvar {

namespace {

QAction* NewWindowAction(QWidget* Window, const QList<QKeySequence>& Keys) {
  auto* action = new QAction(Window);
  action->setShortcuts(Keys);
  action->setShortcutContext(Qt::WindowShortcut);
  Window->addAction(action);
  return action;
}

void Describe(QWidget* Control, const QString& Name, const QString& Tip) {
  Control->setAccessibleName(Name);
  Control->setToolTip(Tip);
}

// "Name (Ctrl+L)": the shortcut as the desktop writes it, after the name.
QString WithKeys(const QString& Name, const QAction* Action) {
  return QStringLiteral("%1 (%2)").arg(Name, Action->shortcut().toString(QKeySequence::NativeText));
}

}  // namespace

void TfrmMain::SetUpKeyboard() {
  actClear = NewWindowAction(this, {QKeySequence(Qt::CTRL | Qt::Key_L),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)});
  actJustify = NewWindowAction(this, {QKeySequence(Qt::CTRL | Qt::Key_J)});
  actQuit = NewWindowAction(this, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  connect(actClear, &QAction::triggered, sbWinClear, &QPushButton::click);
  connect(actJustify, &QAction::triggered, sbDoJustify, &QToolButton::click);
  connect(actQuit, &QAction::triggered, sbExit, &QPushButton::click);

  // Right to left as the window reads: step 1's buttons, the text, step 2's boxes, the
  // track bar and the result, step 3's buttons. The text box has the focus at the start.
  const QList<QWidget*> order = {FileCommands->sbFileOpen,
                                 sbWinPaste,
                                 sbWinClear,
                                 cbDirection,
                                 mmWin,
                                 cbQVFonts,
                                 FontSizeComboBox1,
                                 sbDoJustify,
                                 cbTarget,
                                 cbBreakAtSpaces,
                                 TrackBar1,
                                 lbResult,
                                 mmRecovered,
                                 FileCommands->sbResultSave,
                                 sbResultCopy,
                                 sbMinimize,
                                 sbExit};
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  mmWin->setFocus();

  Describe(mmWin, QStringLiteral("النص"),
           QStringLiteral("النص العربي المراد تحويله (Tab للانتقال إلى ما بعده)"));
  Describe(cbQVFonts, QStringLiteral("الخط"),
           QStringLiteral("خط QV الذي تستعمله في البرنامج الهدف"));
  Describe(FontSizeComboBox1, QStringLiteral("حجم الخط"),
           QStringLiteral("حجم الخط بالنقاط، كما في البرنامج الهدف"));
  Describe(sbDoJustify, QStringLiteral("ضبط الأسطر"),
           WithKeys(QStringLiteral("ضبط الأسطر بالكشيدة"), actJustify));
  Describe(cbTarget, QStringLiteral("البرنامج الهدف"),
           QStringLiteral("البرنامج الذي تلصق فيه، كما يقيس الحروف: ويندوز لبرامج ويندوز على "
                          "ويندوز، واين لبرامج ويندوز تحت واين"));
  Describe(cbBreakAtSpaces, cbBreakAtSpaces->text(),
           QStringLiteral("لا يُفصل السطر إلا عند مسافة: تبقى علامات الترقيم مع كلماتها"));
  Describe(cbDirection, QStringLiteral("اتجاه التحويل"),
           QStringLiteral("من العربية إلى رموز خط QV، أو من نص بخط QV إلى العربية"));
  Describe(mmRecovered, QStringLiteral("النص العربي المستعاد"),
           QStringLiteral("النص العربي المستعاد من رموز QV، بترتيب القراءة"));
  Describe(TrackBar1, QStringLiteral("عرض السطر"),
           QStringLiteral("عرض السطر في البرنامج الهدف: من المؤشر إلى الطرف الأيمن"));
  Describe(lbResult, QStringLiteral("النتيجة"),
           WithKeys(QStringLiteral("النص المحول؛ انسخه"), FileCommands->actCopy));
  Describe(sbWinPaste, sbWinPaste->text(), QStringLiteral("استبدال النص بما في الحافظة"));
  Describe(sbWinClear, sbWinClear->text(), WithKeys(QStringLiteral("مسح النص"), actClear));
  Describe(FileCommands->sbFileOpen, FileCommands->sbFileOpen->text(),
           WithKeys(QStringLiteral("فتح ملف نصي"), FileCommands->actOpen));
  Describe(sbResultCopy, sbResultCopy->text(), QStringLiteral("نسخ النتيجة إلى الحافظة"));
  Describe(FileCommands->sbResultSave, FileCommands->sbResultSave->text(),
           WithKeys(QStringLiteral("حفظ النتيجة في ملف"), FileCommands->actSave));
  Describe(sbMinimize, sbMinimize->text(), QStringLiteral("تصغير النافذة"));
  Describe(sbExit, sbExit->text(), WithKeys(QStringLiteral("إنهاء البرنامج"), actQuit));
}

}  // namespace zelvar
