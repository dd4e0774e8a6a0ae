// The window's conversion of the text box, kept from one update to the next so that a
// keystroke converts again only the paragraphs it touches.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>

#include "input_text.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar {

class TLiveConversion : public QObject {
 public:
  explicit TLiveConversion(QObject* Parent) : QObject(Parent) {}

  /// The one kept for Owner (the text box), made on first use and freed with it.
  static TLiveConversion& Of(QObject* Owner);

  /// ConvertText's result for the text, as the engine reads it.
  std::string Convert(const QString& Text, const TFont& Font, std::int32_t Width, bool DoJustify);
  /// The counts of the last text converted.
  const TInputText& Input() const { return input_; }

 private:
  TIncrementalConversion conversion_;
  TInputText input_;
};

}  // namespace zelvar
