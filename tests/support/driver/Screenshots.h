#pragma once

#include "platform/glass/painting/GlassTheme.h"

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace zel::test {

// Where tests leave pictures of screens for people to look at: "screenshots" under the
// build tree's test folder.
inline QString screenshotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("ZEL_TEST_TMP", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The quality screenshots are saved at ("PNG"): 80 is zlib's fastest level. At the PNG
// writer's default a full window took longer to encode than to draw; files come out
// about twice the size, written in half the time.
inline constexpr int screenshotQuality = 80;

// Saves the picture (a QImage or QPixmap) as a PNG of that name in the screenshots folder.
template <typename Picture> bool writeScreenshot(const Picture &picture, const QString &name)
{
    return picture.save(screenshotPath(name), "PNG", screenshotQuality);
}

// The rows of a test that runs once per language: a "language" column, "en" and "fa".
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("fa") << QStringLiteral("fa");
}

// The rows of a test that runs in each language and theme: a "language" column ("en",
// "fa") and a "brightness" column (light, dark).
inline void addLanguageThemeRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<GlassBrightness>("brightness");
    for (const char *language : {"en", "fa"}) {
        QTest::addRow("%s light", language) << QString::fromLatin1(language) << GlassBrightness::light;
        QTest::addRow("%s dark", language) << QString::fromLatin1(language) << GlassBrightness::dark;
    }
}

// Gives a test's window the language's direction and the theme, over the theme's
// background, as the program's window has them.
inline void dressWindow(QWidget &window, const QString &language, const GlassTheme &theme)
{
    window.setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
    GlassTheme::provide(&window, theme);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, theme.background);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

}
