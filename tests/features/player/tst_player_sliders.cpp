// The player's three sliders by keys, in both languages and both themes: Right moves the
// position, the volume and the speed the same way, the volume reads in the language's
// digits, and each level stands out from the sheet it lies on.
#include "features/player/widgets/bodies/PlayerBodies.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/chrome/FocusableSeekBar.h"
#include "features/player/widgets/sheets/SliderMenuSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "PlayerFixture.h"
#include "RenderedContrast.h"
#include "ThemedPlayerWindow.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using zel::test::contrastRatio;

namespace {

SliderMenuSheet *shownSheet()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *sheet = qobject_cast<SliderMenuSheet *>(widget); sheet && sheet->isVisible())
            return sheet;
    return nullptr;
}

void closeSheets()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *entry = qobject_cast<GlassOverlayEntry *>(widget); entry && !entry->isClosed())
            entry->close();
    QTRY_VERIFY(!shownSheet());
}

// The player on a podcast; its sheets open over it.
struct SliderPlayer : test::ThemedPlayerWindow {
    SliderPlayer(const QString &language, GlassBrightness brightness)
        : ThemedPlayerWindow(test::playerTestItem(QStringLiteral("pc"), MediaKind::podcast, 200s), language, brightness)
    {
    }

    // The level against the sheet: the track's filled start against the sheet above it.
    double levelContrast(SliderMenuSheet *sheet)
    {
        GlassSlider *slider = sheet->slider();
        const QImage whole = page.grab().toImage();
        const QPoint origin = slider->mapTo(&page, QPoint());
        const int middle = origin.y() + slider->height() / 2;
        const QRgb level = whole.pixel(origin.x() + slider->width() / 6, middle);
        // Above the track, inside the slider's box (its focus frame lies outside it).
        const QRgb sheetColour = whole.pixel(origin.x() + slider->width() / 6, middle - slider->height() / 4);
        return contrastRatio(level, sheetColour);
    }
};

}

class TestPlayerSliders : public QObject {
    Q_OBJECT

private slots:
    void rightTurnsEveryoneUp_data() { test::addLanguageAndThemeRows(); }

    void rightTurnsEveryoneUp()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        SliderPlayer player(language, brightness);
        PlaybackController &playback = player.fixture.controller;
        const bool persian = language == QLatin1String("fa");

        // The seek bar: Right goes forward.
        FocusableSeekBar *seek = player.overlay->audioBody()->seekBar();
        seek->setFocus(Qt::OtherFocusReason);
        const auto before = playback.position();
        QTest::keyClick(seek, Qt::Key_Right);
        QTRY_VERIFY(playback.position() > before);

        // The volume: Right turns it up; it reads "85%", "۸۵٪" in Persian.
        playback.setVolume(0.85);
        SliderMenuSheet::showVolume(player.overlay->audioBody(), playback.volume(),
                                    [&playback](double volume) { playback.setVolume(volume); });
        QTRY_VERIFY(shownSheet());
        SliderMenuSheet *volume = shownSheet();
        QCOMPARE(volume->shownValue(), persian ? QStringLiteral("۸۵٪") : QStringLiteral("85%"));
        QVERIFY2(player.levelContrast(volume) >= 3.0,
                 qPrintable(QStringLiteral("volume level %1:1").arg(player.levelContrast(volume))));
        volume->slider()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(volume->slider(), Qt::Key_Right);
        QVERIFY2(playback.volume() > 0.85, qPrintable(QString::number(playback.volume())));
        closeSheets();

        // The speed: Right speeds it up, shown in the language's digits.
        SliderMenuSheet::showSpeed(player.overlay->audioBody(), playback.speed(),
                                   [&playback](double speed) { playback.setSpeed(speed); });
        QTRY_VERIFY(shownSheet());
        SliderMenuSheet *speed = shownSheet();
        speed->slider()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(speed->slider(), Qt::Key_Right);
        QCOMPARE(playback.speed(), 1.25);
        QCOMPARE(speed->shownValue(), appLocalizations().speedMenuValue(1.25));
        QVERIFY2(player.levelContrast(speed) >= 3.0,
                 qPrintable(QStringLiteral("speed level %1:1").arg(player.levelContrast(speed))));
        closeSheets();
    }
};

QTEST_MAIN(TestPlayerSliders)
#include "tst_player_sliders.moc"
