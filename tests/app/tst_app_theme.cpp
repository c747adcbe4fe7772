#include "app/AppTheme.h"
#include "core/settings/SettingsService.h"
#include "platform/glass/controls/GlassListTile.h"

#include <QImage>
#include <QTest>
#include <cmath>
#include <QWidget>

using namespace zel;

namespace {

// The WCAG contrast ratio of two opaque colours.
qreal contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A translucent fill laid over an opaque colour.
QColor over(const QColor &fill, const QColor &below)
{
    const qreal a = fill.alphaF();
    return QColor::fromRgbF(fill.redF() * a + below.redF() * (1 - a), fill.greenF() * a + below.greenF() * (1 - a),
                            fill.blueF() * a + below.blueF() * (1 - a));
}

}

class AppThemeTest : public QObject {
    Q_OBJECT
private slots:
    void windowFollowsTheThemeSetting()
    {
        SettingsService settings;
        settings.setThemeMode(AppThemeMode::light);
        QWidget window;
        auto *page = new QWidget(&window);
        followThemeSetting(window, settings);
        QCOMPARE(GlassTheme::of(page).brightness, GlassBrightness::light);
        QCOMPARE(GlassTheme::of(page).quality, GlassQuality::minimal); // the app's fixed low tier

        settings.setThemeMode(AppThemeMode::dark);
        QCOMPARE(GlassTheme::of(page).brightness, GlassBrightness::dark);
    }

    // A row built before it joins a window (as pages build theirs) draws in the
    // window's theme: the light theme's premium gold, not the dark theme's yellow.
    void aRowDrawsInTheThemeOfItsWindow()
    {
        SettingsService settings;
        settings.setThemeMode(AppThemeMode::light);
        auto *row = new GlassListTile(QStringLiteral("Premium"));
        const auto premium = [](const GlassTheme &theme) { return theme.premium; };
        row->setLeadingGlyph(GlassGlyph::star, premium);
        row->setTitleColour(premium);
        QWidget window;
        followThemeSetting(window, settings);
        row->setParent(&window);
        row->setGeometry(0, 0, 300, 48);
        const QImage image = row->grab().toImage();
        const auto near = [](QRgb pixel, QRgb colour) {
            return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour))
                + std::abs(qBlue(pixel) - qBlue(colour)) < 12;
        };
        int light = 0;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                light += near(image.pixel(x, y), GlassThemeTokens::lightPremium);
                dark += near(image.pixel(x, y), GlassThemeTokens::darkPremium);
            }
        QVERIFY2(light > 20 && dark == 0, qPrintable(QStringLiteral("light %1, dark %2").arg(light).arg(dark)));
    }

    // The premium colour marks icons and words ("Premium", the member's star): it reads
    // as text does on the page, on cards and on sheets, in both brightnesses.
    void premiumReadsOnEverySurface_data()
    {
        QTest::addColumn<GlassBrightness>("brightness");
        QTest::newRow("light") << GlassBrightness::light;
        QTest::newRow("dark") << GlassBrightness::dark;
    }
    void premiumReadsOnEverySurface()
    {
        QFETCH(GlassBrightness, brightness);
        const GlassTheme theme = GlassTheme::simple(brightness);
        for (const QColor &surface : {theme.background, over(theme.surfaceFill, theme.background), theme.elevatedFill})
            QVERIFY2(contrast(theme.premium, surface) >= 4.5,
                     qPrintable(QStringLiteral("%1 on %2: %3").arg(theme.premium.name(), surface.name()).arg(contrast(theme.premium, surface))));
    }
};

QTEST_MAIN(AppThemeTest)
#include "tst_app_theme.moc"
