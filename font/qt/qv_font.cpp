#include "qv_font.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QScreen>

#include <algorithm>

#include "font_tables.h"
#include "ft_font.h"

namespace zelvar {
namespace {

// One font at one size, whatever else the platform has: no kerning, no merging of glyphs
// from another font for a missing character.
QFont PlainFont(const QString& family, int pixelSize, QFont::HintingPreference hinting) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setHintingPreference(hinting);
  return font;
}

// A copy of one sfnt table: QRawFont hands out its tables by value.
class Table {
 public:
  Table(const QRawFont& font, const char* tag) : bytes_(font.fontTable(tag)) {}
  operator std::string_view() const {
    return {bytes_.constData(), static_cast<std::size_t>(bytes_.size())};
  }

 private:
  QByteArray bytes_;
};

// Qt hints glyphs up to this pixel size and draws larger ones as unhinted outlines.
constexpr int kQtLargestHintedSize = 64;

// The file of an installed or bundled family, as the command line finds it.
std::optional<TFontFace> SourceOf(const QString& family) {
  return family.isEmpty() ? std::nullopt : FindFamily(family.toStdString());
}

// PostScript outlines, whose charstrings carry each glyph's advance.
bool HasCffOutlines(const QRawFont& font) { return !font.fontTable("CFF ").isEmpty(); }

}  // namespace

QvFont::QvFont(const Loader& load, int pixelSize, TMeasureTarget target,
               const std::optional<TFontFace>& source)
    : pixelSize_(pixelSize), target_(target) {
  raw_ = load(QFont::PreferNoHinting);
  // A font with a hinting program of its own measures by its hinted whole-pixel advances.
  // Windows measures one without by its design advances; Wine lets FreeType's auto-hinter
  // fit it, as Qt's full hinting does.
  hinted_ = raw_.isValid() &&
            CarriesHinting(Table(raw_, "fpgm"), Table(raw_, "prep"), Table(raw_, "maxp"));
  const bool byDesign = !hinted_ && target == TMeasureTarget::Windows;
  if (!byDesign) raw_ = load(QFont::PreferFullHinting);
  encoding_ = HasOnlySymbolCmap(Table(raw_, "cmap")) ? Encoding::Symbol : Encoding::Windows1252;
  chars_ = FontChars(encoding_);
  QString chars(256, QChar());
  for (int b = 0; b < 256; ++b) chars[b] = QChar(chars_[static_cast<std::size_t>(b)]);
  if (!raw_.isValid()) return;

  // QRawFont looks each character up in the font's own cmap, glyph by glyph. Measuring
  // strings (QFontMetrics) would treat controls, the soft hyphen and U+009C as formatting,
  // kern, and take missing glyphs from another font.
  const QList<quint32> glyphs = raw_.glyphIndexesForString(chars);
  if (glyphs.size() != 256) return;
  const QList<QPointF> advances = raw_.advancesForGlyphIndexes(
      glyphs, byDesign ? QRawFont::UseDesignMetrics : QRawFont::SeparateAdvances);
  // Qt's glyph cache keeps a design advance in 16 bits of 1/64 px and guards only the
  // positive side: an advance below -512 px comes back wrapped, often as a wide positive
  // one. Only a CFF charstring can give a glyph a negative design advance, and its sign is
  // the same at every size. At 1 px the design advance tells it unless the glyph is
  // narrower than -512 em; the whole-pixel hinted advance, kept in 16 bits of pixels,
  // holds advances down to -32768 em at 1 px and tells it there.
  QList<QPointF> perEm;
  QList<QPointF> hintedPerEm;
  if (!hinted_ && HasCffOutlines(raw_)) {
    QRawFont unit = raw_;
    unit.setPixelSize(1);
    perEm = unit.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    QRawFont hintedUnit = load(QFont::PreferFullHinting);
    hintedUnit.setPixelSize(1);
    hintedPerEm = hintedUnit.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
  }
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    glyphs_[byte] = glyphs[b];
    double x = advances.value(b).x();
    const double design = perEm.value(b).x();
    const double hinted = hintedPerEm.value(b).x();
    // Hinting moves an advance by a pixel or so, not by hundreds.
    if (x >= 0 && (design < 0 || hinted < -256)) x = std::min(design, hinted) * pixelSize_;
    // A hostile font's advance may not fit an int; it is clamped below in any case.
    advances_[byte] = static_cast<std::int32_t>(qRound(std::clamp(x, -1e9, 1e9)));
  }
  clamp_ = ClampAdvances(advances_, pixelSize_);

  // Wine hints a font without a hinting program at every size, Qt only up to its limit:
  // beyond it the advances are FreeType's own, from the same file.
  if (!byDesign && !hinted_ && pixelSize_ > kQtLargestHintedSize && source) {
    if (const auto ft =
            FtFont::FromFile(source->Path, source->Index, pixelSize_, nullptr, target)) {
      advances_ = *ft->Advances();
      clamp_ = ft->advanceClamp();
    }
  }
}

std::optional<QvFont> QvFont::FromFamily(const QString& family, int pixelSize,
                                         TMeasureTarget target) {
  const QStringList families = QFontDatabase::families();
  const auto it = std::find_if(families.begin(), families.end(), [&](const QString& f) {
    return f.compare(family, Qt::CaseInsensitive) == 0;
  });
  if (it == families.end()) return std::nullopt;
  const QString name = *it;
  return QvFont(
      [&](QFont::HintingPreference hinting) {
        return QRawFont::fromFont(PlainFont(name, pixelSize, hinting));
      },
      pixelSize, target, target == TMeasureTarget::Wine ? SourceOf(name) : std::nullopt);
}

std::optional<QvFont> QvFont::FromFile(const QString& path, int pixelSize, QString* error,
                                       TMeasureTarget target) {
  auto fail = [&](const QString& message) -> std::optional<QvFont> {
    if (error) *error = message;
    return std::nullopt;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return fail(QStringLiteral("cannot open font file %1: %2").arg(path, file.errorString()));
  }
  const QByteArray data = file.readAll();
  // Registering makes the family available to QFont as well (the window's view); the raw
  // font is loaded from the same bytes so that a system family of the same name cannot
  // take its place.
  static QHash<QString, int> registered;  // by canonical path: register each file once
  const QString key = QFileInfo(path).canonicalFilePath();
  auto id = registered.constFind(key);
  if (id == registered.constEnd()) {
    id = registered.insert(key, QFontDatabase::addApplicationFontFromData(data));
  }
  if (*id < 0) return fail(QStringLiteral("not a font file: %1").arg(path));
  QvFont font([&](QFont::HintingPreference hinting) { return QRawFont(data, pixelSize, hinting); },
              pixelSize, target, TFontFace{path.toStdString(), 0});
  if (!font.raw_.isValid()) return fail(QStringLiteral("cannot load font file %1").arg(path));
  return font;
}

QvFont QvFont::FromQFont(const QFont& font, TMeasureTarget target) {
  int pixelSize = font.pixelSize();
  if (pixelSize <= 0) {
    // A size in points becomes whole pixels at the screen's resolution, as the command
    // line makes them (PointsToPixels), not fractional pixels as Qt would.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    pixelSize = PointsToPixels(qRound(font.pointSizeF()), dpi);
  }
  return QvFont(
      [&](QFont::HintingPreference hinting) {
        QFont plain = font;
        plain.setPixelSize(pixelSize);
        plain.setKerning(false);
        plain.setStyleStrategy(QFont::NoFontMerging);
        plain.setHintingPreference(hinting);
        return QRawFont::fromFont(plain);
      },
      pixelSize, target, target == TMeasureTarget::Wine ? SourceOf(font.family()) : std::nullopt);
}

QString QvFont::familyName() const { return raw_.familyName(); }

QString QvFont::toUnicode(std::string_view bytes) const {
  QString text(static_cast<qsizetype>(bytes.size()), QChar());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[static_cast<qsizetype>(i)] = QChar(chars_[static_cast<std::uint8_t>(bytes[i])]);
  }
  return text;
}

QString QvFont::toText(std::string_view result, QStringView lineBreak) const {
  return QString::fromStdString(FontTextUtf8(result, chars_, lineBreak.toUtf8().toStdString()));
}

QGlyphRun QvFont::glyphRun(std::string_view line, QPointF origin) const {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(line.size()));
  positions.reserve(static_cast<qsizetype>(line.size()));
  std::int64_t x = 0;
  for (const char c : line) {
    const auto byte = static_cast<std::uint8_t>(c);
    glyphs.append(glyphs_[byte]);
    positions.append(QPointF(origin.x() + static_cast<qreal>(x), origin.y()));
    x += advances_[byte];
  }
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  return run;
}

}  // namespace zelvar
