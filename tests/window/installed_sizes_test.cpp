// The size box over the fonts fontconfig really has: the strikes of a bitmap family, and
// the fixed list for an outline font registered by the application. Bitmap fonts are
// hidden from applications by Debian's default configuration, so the test brings its own.
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_font_sizes.h"
#include "font_size_combo_box.h"

using namespace zelvar;

namespace {

// The installed fonts at a fixed resolution, so that the points do not depend on the screen.
class TInstalledAt96 final : public TFontSizeSource {
 public:
  std::int32_t PixelsPerInch() const override { return 96; }
  std::vector<TFamilyFont> FamilyFonts(const QString& Family) const override {
    return SystemFontSizes().FamilyFonts(Family);
  }
};

}  // namespace

class TInstalledSizesTest : public QObject {
  Q_OBJECT

 private slots:
  void bitmapStrikes_data();
  void bitmapStrikes();
  void registeredOutlineFont();
};

void TInstalledSizesTest::bitmapStrikes_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<QStringList>("expected");
  // Strikes of 10, 13, 14 and 20 px: 7.5 and 10.5 points are ties, rounded to even, and
  // 13 px and 14 px both give 10.
  QTest::newRow("bitmap family") << "ZelvarBitmapFixture" << QStringList{"8", "10", "15"};
  QTest::newRow("name in another case") << "zelvarbitmapfixture" << QStringList{"8", "10", "15"};
  QTest::newRow("not installed") << "ZelvarNoSuchFamily" << QStringList{};
}

void TInstalledSizesTest::bitmapStrikes() {
  QFETCH(QString, family);
  QFETCH(QStringList, expected);
  const TInstalledAt96 installed;
  TFontSizeComboBox box(nullptr, &installed);
  box.SetFontName(family);
  QCOMPARE(Entries(box), expected);
}

void TInstalledSizesTest::registeredOutlineFont() {
  QVERIFY(QFontDatabase::addApplicationFont(ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf") >= 0);
  TFontSizeComboBox box;  // the installed fonts, at the screen's resolution
  box.SetFontName(QStringLiteral("QVtFixtureAnsi"));
  QCOMPARE(Entries(box), kOutlineSizes);
  QVERIFY(box.PixelsPerInch > 0);
}

int main(int argc, char* argv[]) {
  // fontconfig reads its configuration once, at its first use: before the application.
  QTemporaryDir config;
  QFile file(config.filePath(QStringLiteral("fonts.conf")));
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                            "<fontconfig>\n"
                            "  <dir>%1</dir>\n"
                            "  <cachedir>%2</cachedir>\n"
                            "</fontconfig>\n")
                 .arg(QStringLiteral(ZELVAR_BITMAP_FONTS), config.filePath(QStringLiteral("cache")))
                 .toUtf8());
  file.close();
  qputenv("FONTCONFIG_FILE", file.fileName().toLocal8Bit());
  QApplication app(argc, argv);
  TInstalledSizesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "installed_sizes_test.moc"
