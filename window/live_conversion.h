// The window's conversion of the text box, kept from one update to the next so that a
// keystroke decodes again only the units around it and converts again only the lines it
// can change.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>

#include "incremental_input.h"
#include "input_text.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar {

class TLiveConversion : public QObject {
 public:
  explicit TLiveConversion(QObject* Parent) : QObject(Parent) {}

  /// The one kept for Owner (the text box), made on first use and freed with it.
  static TLiveConversion& Of(QObject* Owner);

  /// ConvertText's result for the text, as the engine reads it.
  std::string Convert(const QString& Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                      TBreakRule Breaks = TBreakRule::BetweenRuns);
  /// The same conversion without making the whole result: what changed in it since the
  /// last call. Result() then holds the result; a view that holds the last one updates it
  /// with TResultView::ReplaceCaption(Change.Position, Change.Removed, Result(Change.Position,
  /// Change.Added)). Font must outlive the next call.
  const TIncrementalConversion::TChange& Update(const QString& Text, const TFont& Font,
                                                std::int32_t Width, bool DoJustify,
                                                TBreakRule Breaks = TBreakRule::BetweenRuns);
  /// Size bytes of the result from From on, or all of it.
  std::string Result(std::size_t From, std::size_t Size) const {
    return conversion_.Result(From, Size);
  }
  std::string Result() const { return conversion_.Result(); }
  /// The counts of the last text converted, as a whole decoding gives them; its Text is
  /// left empty.
  const TInputText& Input() const { return input_; }
  /// The conversion itself, for what the last update converted again.
  const TIncrementalConversion& Conversion() const { return conversion_; }

 private:
  void ConvertChange(const QString& Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                     TBreakRule Breaks);

  QString text_;  // the text last converted, shared with the caller's copy
  bool started_ = false;
  TIncrementalInput decoder_;
  TIncrementalConversion conversion_;
  TInputText input_;
};

}  // namespace zelvar
