// What Copy places on the clipboard: the result as the font's characters, for programs that
// read Unicode text, and the glyph codes themselves, for 8-bit Windows programs under Wine.
#pragma once

#include <QMimeData>
#include <memory>
#include <string_view>

namespace zelvar {

class QvFont;

/// The format that Wine's X11 clipboard hands to Windows programs byte for byte as CF_TEXT:
/// an X target becomes the Windows format of the same name, and "#n" names format n. The
/// CF_TEXT that Wine would otherwise derive from the Unicode text goes through the ANSI
/// code page of its session, which turns the codes 80 to FF of an Arabic session, and every
/// character of a symbol font, into other bytes or "?".
inline constexpr char kWineTextFormat[] = "#1";

/// The result (glyph codes, lines separated by CR LF) as the text of the font, lines
/// separated by LF, and as kWineTextFormat: the codes exactly as `zelvar-convert --output
/// bytes` writes them, followed by one NUL.
std::unique_ptr<QMimeData> ResultMimeData(std::string_view result, const QvFont& font);

}  // namespace zelvar
