/*
 * Pins down the numbers behind the look of the app: card grid columns, card sizes per screen
 * width, hero sizes, glass quality and the font chosen by language. The functions under test are
 * plain calculations, so each test calls them directly and compares results, with no clock or
 * event loop. Two tests are table-driven and take care to include the exact edges where a size
 * changes and widths that are no usable number.
 */
#include "core/theme/AppFonts.h"
#include "core/theme/CardGridLayout.h"
#include "core/theme/CardMetrics.h"
#include "core/theme/GlassTier.h"
#include "core/models/MediaKind.h"

#include <QTest>
#include <limits>

using namespace zel;

class ThemeTokensTest : public QObject {
    Q_OBJECT
private slots:
    void gridLayout_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("itemWidth");
        QTest::addColumn<double>("width");
        // The columns and the gaps between them fill the width: 5 × 184 is 920, and four gaps of
        // 20 make 1000. Likewise 8 × 202.5 plus seven gaps of 20 makes 1760.
        QTest::newRow("1000") << 1000.0 << 5 << 184.0 << 1000.0;
        QTest::newRow("300") << 300.0 << 2 << 140.0 << 300.0;
        QTest::newRow("100") << 100.0 << 1 << 100.0 << 100.0;
        QTest::newRow("capped at 1760") << 5000.0 << 8 << 202.5 << 1760.0;
        QTest::newRow("1760") << 1760.0 << 8 << 202.5 << 1760.0;
        // With no room at all there is still one column, of width zero, so the column count does
        // not drop to 0.
        QTest::newRow("zero") << 0.0 << 1 << 0.0 << 0.0;
        QTest::newRow("negative") << -40.0 << 1 << 0.0 << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 8 << 202.5 << 1760.0;
        // NaN ends at the cap as infinity does, not at zero. It compares false with everything, so
        // reordering a min or max in the layout could change this row.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 8 << 202.5 << 1760.0;
    }

    void gridLayout()
    {
        QFETCH(double, available);
        QFETCH(int, columns);
        QFETCH(double, itemWidth);
        QFETCH(double, width);
        const CardGridLayout layout = CardGridLayout::forWidth(available);
        QCOMPARE(layout.columns, columns);
        // QCOMPARE allows a tiny relative error for doubles, but an expected 0.0 is matched only
        // by exactly zero.
        QCOMPARE(layout.itemWidth, itemWidth);
        QCOMPARE(layout.width, width);
    }

    void cardSizesFollowTheBreakpoints_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<double>("poster");
        QTest::addColumn<double>("square");
        QTest::addColumn<double>("recent");
        QTest::addColumn<double>("padding");
        // Both flags are true here: isTablet means at least 600 wide, not "tablet and no more", so
        // code that branches on both must ask isDesktop first.
        QTest::newRow("desktop at exactly 1024") << 1024.0 << true << true << 170.0 << 170.0 << 320.0 << 32.0;
        QTest::newRow("tablet just below") << 1023.0 << false << true << 150.0 << 155.0 << 280.0 << 24.0;
        QTest::newRow("tablet at exactly 600") << 600.0 << false << true << 150.0 << 155.0 << 280.0 << 24.0;
        QTest::newRow("phone") << 599.0 << false << false << 130.0 << 140.0 << 240.0 << 16.0;
    }

    void cardSizesFollowTheBreakpoints()
    {
        QFETCH(double, screen);
        const CardMetrics metrics(screen);
        // QTEST compares with the column of that name in the current row, so these names must
        // match the ones added above.
        QTEST(metrics.isDesktop(), "desktop");
        QTEST(metrics.isTablet(), "tablet");
        QTEST(metrics.posterCardWidth(), "poster");
        QTEST(metrics.squareCardWidth(), "square");
        QTEST(metrics.recentCardWidth(), "recent");
        QTEST(metrics.horizontalPadding(), "padding");
        // The static form must agree with the member for the same width.
        QTEST(CardMetrics::horizontalPaddingFor(screen), "padding");
        QTEST(metrics.cardWidthFor(MediaShape::poster), "poster");
        QTEST(metrics.cardWidthFor(MediaShape::circle), "square");
    }

    void heroSizes()
    {
        // 48% of 1440 is 691.2; at 16:9 that is 388.8 high, and 64 more gives 452.8. The 800 case
        // below uses 54% instead: 432 wide, 243 high, 307 in all.
        QCOMPARE(CardMetrics(1440).heroHeight(), 452.8);
        // A narrow screen uses its full width at 4:3, so 375 gives 281.25. For 100 that would be
        // 75, and the result is held at 160.
        QCOMPARE(CardMetrics(375).heroHeight(), 281.25);
        QCOMPARE(CardMetrics(100).heroHeight(), 160.0);
        QCOMPARE(CardMetrics(800).heroHeight(), 800 * 0.54 / (16.0 / 9.0) + 64);
        // 48% of 2000 would be 960, so 880 is an upper limit; 1000 gives the plain 54%, and a
        // negative width gives zero.
        QCOMPARE(CardMetrics::heroPeekCardWidthFor(2000), 880.0);
        QCOMPARE(CardMetrics::heroPeekCardWidthFor(1000), 540.0);
        QCOMPARE(CardMetrics::heroPeekCardWidthFor(-10), 0.0);
    }

    void glassTierLadder()
    {
        QCOMPARE(GlassTierSpec{GlassTier::off}.quality(), GlassQuality::minimal);
        QCOMPARE(GlassTierSpec{GlassTier::low}.quality(), GlassQuality::minimal);
        QCOMPARE(GlassTierSpec{GlassTier::balanced}.quality(), GlassQuality::standard);
        QCOMPARE(GlassTierSpec{GlassTier::high}.quality(), GlassQuality::premium);
        QVERIFY(GlassTierSpec{GlassTier::off}.isFlat());
        // Off and low share the minimal quality; what separates them is that off is flat and low,
        // the tier of the app, is not.
        QCOMPARE(kAppGlassTier.tier, GlassTier::low);
        QVERIFY(!kAppGlassTier.isFlat());
        const GlassTheme dark = kAppGlassTier.theme(GlassBrightness::dark);
        QCOMPARE(dark.brightness, GlassBrightness::dark);
        QCOMPARE(dark.quality, GlassQuality::minimal);
        QCOMPARE(GlassTierSpec{GlassTier::high}.theme(GlassBrightness::light).quality, GlassQuality::premium);
    }

    void fontFamilyByLanguage()
    {
        QCOMPARE(vazirmatnFontFamilyFor(QStringLiteral("fa")), std::optional<QString>(QStringLiteral("Vazirmatn")));
        // Other languages get no value at all rather than an empty family name.
        QCOMPARE(vazirmatnFontFamilyFor(QStringLiteral("en")), std::nullopt);
        QCOMPARE(vazirmatnFontFamilyFor(QStringLiteral("de")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ThemeTokensTest)
#include "tst_theme_tokens.moc"
