// The window's status line: what the window measures with, the command that converts the
// same way in batch, what the input lost, and what is wrong with the font.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "measure_target.h"

class QLabel;

namespace zelvar {

class QvFont;

struct TStatusFacts {
  std::int32_t LineWidth = 0;  // pixels
  QString Family;
  int Points = 0;
  int Dpi = 96;
  bool Justify = true;
  TMeasureTarget Target = TMeasureTarget::Windows;
  bool BreakAtSpaces = false;    // lines break only at spaces
  std::size_t UnknownCount = 0;  // characters that became spaces
  std::size_t DroppedCount = 0;  // marks left out
};

/// The tooltip's words when Windows and Wine measure the font alike, and when they do not.
extern const QString kTargetsAlike;
extern const QString kTargetsApart;

/// The command line that converts as the window does with Facts, for a shell.
QString EquivalentCommand(const TStatusFacts& Facts);

/// The characters of Text that become spaces, and the marks left out, each once, as
/// "U+0670 ٰ" items; for the status line's tooltip.
QString LostCharacters(const QString& Text);

class TStatusLine : public QWidget {
 public:
  /// Text gives the input when the tooltip asks which characters were lost: listing them
  /// costs a pass over the text, made only when the user looks.
  TStatusLine(QWidget* Parent, std::function<QString()> Text);

  void Show(const TStatusFacts& Facts, const QvFont& Font);
  /// Facts and Command as they are, for the reverse direction, which measures nothing.
  void ShowText(const QString& Facts, const QString& Command);
  /// Alike tells the tooltip, when it is asked for, whether Windows and Wine measure the
  /// font alike.
  void SetTargetsAlike(std::function<bool()> Alike) { alike_ = std::move(Alike); }

  /// The height the line takes at the bottom of the window.
  int LineHeight() const;

 protected:
  // The facts' tooltip lists the characters lost, made when it is asked for.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QLabel* facts_;    // lbStatus: widths, counts, font warnings
  QLabel* command_;  // lbCommand: the equivalent command, selectable
  std::function<QString()> text_;
  std::function<bool()> alike_;
  bool lost_ = false;
  bool measured_ = true;  // the facts are a measurement, which the targets' words concern
};

}  // namespace zelvar
