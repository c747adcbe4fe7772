/*
 * Checks that the interface follows the language setting: layout direction, locale, font and texts
 * change with it, and the drawn pixels show at which side a label's text really sits. The tests
 * share one settings object and run in the order they are declared. The first relies on the
 * starting language being Persian, so it must stay ahead of those that call setLanguage.
 */
#include "core/l10n/ActiveLanguage.h"
#include "core/settings/SettingsService.h"
#include "core/theme/AppFonts.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace zel;

namespace {

// The horizontal extent of everything drawn in a colour other than the corner pixel's.
struct InkSpan {
    // Both stay at -1 when nothing is drawn, and the first inked column sets both.
    int left = -1;
    int right = -1;
};

InkSpan inkSpan(const QImage &image)
{
    // The corner pixel has to be free of text, or ink and background would change places.
    const QRgb background = image.pixel(0, 0);
    InkSpan span;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                if (span.left < 0)
                    span.left = x;
                span.right = x;
                // One differing pixel is enough for a column, so the rest of it is skipped.
                break;
            }
        }
    }
    return span;
}

QString screenshotDir()
{
    const QString dir = qEnvironmentVariable("ZEL_TEST_TMP", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

}

// Renders the same label in both languages and keeps the pictures for people to look
// at (screenshots/language-*.png under the test build directory).
class LanguageRenderingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(registerAppFonts());
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Vazirmatn")));
        setAppSettings(&m_settings);
        followLanguageSetting(m_settings);
    }

    // The settings object is a member of this test, so the global pointer to it is cleared before
    // it is destroyed.
    void cleanupTestCase() { setAppSettings(nullptr); }

    void persianRendersRightToLeftInVazirmatn()
    {
        QCOMPARE(m_settings.languageCode(), QStringLiteral("fa"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QLocale().language(), QLocale::Persian);
        QVERIFY(appLocalizations().isPersian());

        QLabel label(appLocalizations().profileContentBlockedToast);
        // QFontInfo reports the font really used, not the one asked for, so a silent substitute
        // fails here.
        QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("Vazirmatn"));
        const QImage image = render(label, QStringLiteral("language-fa.png"));
        const InkSpan ink = inkSpan(image);
        // In a picture 480 pixels wide, the ink must start right of 120 and end right of 432.
        QVERIFY2(ink.left > image.width() / 4 && ink.right > image.width() * 9 / 10,
                 qPrintable(QStringLiteral("ink from %1 to %2").arg(ink.left).arg(ink.right)));
    }

    void englishRendersLeftToRightInThePlatformFont()
    {
        // setLanguage is asynchronous; waiting for it ensures the checks below see the new
        // language.
        QCoro::waitFor(m_settings.setLanguage(QStringLiteral("en")));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(QLocale().language(), QLocale::English);
        QVERIFY(!appLocalizations().isPersian());

        QLabel label(appLocalizations().profileContentBlockedToast);
        QVERIFY(QFontInfo(label.font()).family() != QStringLiteral("Vazirmatn"));
        const QImage image = render(label, QStringLiteral("language-en.png"));
        const InkSpan ink = inkSpan(image);
        // At 480 pixels the ink must start left of 48 and end left of 360. An empty picture would
        // pass both with its -1, so the left edge is also checked to be at least 0.
        QVERIFY2(ink.left >= 0 && ink.left < image.width() / 10 && ink.right < image.width() * 3 / 4,
                 qPrintable(QStringLiteral("ink from %1 to %2").arg(ink.left).arg(ink.right)));
    }

    // A language code the application does not offer (a hand-edited file) shows the
    // Persian interface and keeps the code as stored.
    void anUnofferedLanguageShowsPersian()
    {
        // The previous test left English active, so the right-to-left direction below shows a real
        // switch.
        QCoro::waitFor(m_settings.setLanguage(QStringLiteral("de")));
        QCOMPARE(m_settings.languageCode(), QStringLiteral("de"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QApplication::font().family(), QStringLiteral("Vazirmatn"));
        QVERIFY(appLocalizations().isPersian());
    }

private:
    QImage render(QLabel &label, const QString &fileName)
    {
        label.setAutoFillBackground(true);
        label.setFixedSize(480, 60);
        const QImage image = label.grab().toImage();
        const QString path = screenshotDir() + u'/' + fileName;
        // A failed save only warns, since the checks use the picture in memory.
        if (!image.save(path))
            qWarning() << "cannot save" << path;
        return image;
    }

    SettingsService m_settings{[] { return QStringLiteral("fa"); }};
};

QTEST_MAIN(LanguageRenderingTest)
#include "tst_language_rendering.moc"
