// Shows the real window with a font and a text, as a user would set them, and saves a
// picture of it: the screenshot of the documentation.
//   zelvar_window_screenshot FONT_FILE POINTS TEXT_FILE OUTPUT.png
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "combo_box.h"
#include "font_size_combo_box.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s FONT_FILE POINTS TEXT_FILE OUTPUT.png\n", argv[0]);
    return 2;
  }
  QApplication::setApplicationDisplayName(QStringLiteral("Zelvar"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvar/zelvar.png")));
  const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
  if (id < 0) {
    std::fprintf(stderr, "not a font: %s\n", argv[1]);
    return 1;
  }
  const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
  QFile text(QString::fromLocal8Bit(argv[3]));
  if (!text.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[3]);
    return 1;
  }

  zelvar::TfrmMain window;
  window.show();
  // The user picks the font and types the size, then pastes the text.
  const auto edit = [](zelvar::TComboBox* Box, const QString& Value) {
    Box->lineEdit()->setText(Value);
    emit Box->lineEdit()->textEdited(Value);
  };
  edit(window.cbQVFonts, family);
  edit(window.FontSizeComboBox1, QString::fromLocal8Bit(argv[2]));
  window.mmWin->setPlainText(QString::fromUtf8(text.readAll()).trimmed());

  const QString output = QString::fromLocal8Bit(argv[4]);
  int status = 1;
  QTimer::singleShot(1500, &window, [&] {
    status = window.grab().save(output) ? 0 : 1;
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}
