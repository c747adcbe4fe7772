// Shuffle and repeat in the audio player, measured on the drawn pixels once the focus has
// left them: on and off stand apart, repeat one is told from repeat all, and a reader
// hears the state in the name.
#include "core/widgets/buttons/AppIconButton.h"
#include "features/player/widgets/bodies/PlayerBodies.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/chrome/TransportRow.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassTheme.h"
#include "PlayerFixture.h"
#include "RenderedContrast.h"
#include "ThemedPlayerWindow.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using zel::test::contrastRatio;
using zel::test::measureInk;

namespace {

// The player on a song, its shuffle and repeat pressed by keys and drawn.
struct TogglePlayer : test::ThemedPlayerWindow {
    TogglePlayer(const QString &language, GlassBrightness brightness)
        : ThemedPlayerWindow(test::playerTestItem(QStringLiteral("sg"), MediaKind::song, 200s), language, brightness)
    {
    }

    TransportRow *row() const { return overlay->audioBody()->transportRow(); }
    AppIconButton *button(const QString &role) const { return row()->button(role); }

    // Presses a toggle by its keys, then takes the focus back to play/pause, so that no
    // focus ring is drawn on the toggle being measured.
    void press(const QString &role)
    {
        AppIconButton *toggle = button(role);
        toggle->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(toggle, Qt::Key_Return);
        button(QStringLiteral("play-pause"))->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    // The button's disc as drawn in the page.
    QImage picture(const QString &role)
    {
        AppIconButton *toggle = button(role);
        const QImage whole = page.grab().toImage();
        const QRect disc = toggle->buttonRect().toAlignedRect().translated(toggle->mapTo(&page, QPoint()));
        return whole.copy(disc);
    }
};

// The disc's own colour: a point between the icon and the rim.
QRgb discColour(const QImage &disc)
{
    return disc.pixel(disc.width() / 2, qRound(disc.height() * 0.08) + 1);
}

// The icon against the disc it sits on.
double iconContrast(const QImage &disc)
{
    const QRect icon(disc.width() / 4, disc.height() / 4, disc.width() / 2, disc.height() / 2);
    return measureInk(disc, QRegion(icon)).ratio;
}

int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}

class TestTransportToggles : public QObject {
    Q_OBJECT

private slots:
    void onAndOffStandApart_data() { test::addLanguageAndThemeRows(); }

    void onAndOffStandApart()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        TogglePlayer player(language, brightness);
        const AppLocalizations &l10n = appLocalizations();
        const QString shuffle = QStringLiteral("shuffle");
        const QString repeat = QStringLiteral("repeat");
        QVERIFY(player.button(shuffle) && player.button(repeat));

        const QImage shuffleOff = player.picture(shuffle);
        const QImage repeatOff = player.picture(repeat);
        QCOMPARE(player.button(shuffle)->semanticsLabel(), l10n.playerShuffleOff.toString());
        QCOMPARE(player.button(repeat)->semanticsLabel(), l10n.playerRepeatOff.toString());

        player.press(shuffle);
        QVERIFY(player.fixture.controller.queue().shuffleEnabled());
        const QImage shuffleOn = player.picture(shuffle);
        QCOMPARE(player.button(shuffle)->semanticsLabel(), l10n.playerShuffleOn.toString());
        QVERIFY(player.button(shuffle)->isChecked());

        player.press(repeat); // off → all
        const QImage repeatAll = player.picture(repeat);
        QCOMPARE(player.button(repeat)->semanticsLabel(), l10n.playerRepeatAll.toString());
        player.press(repeat); // all → one
        const QImage repeatOne = player.picture(repeat);
        QCOMPARE(player.button(repeat)->semanticsLabel(), l10n.playerRepeatOne.toString());
        QVERIFY(player.button(repeat)->isChecked());

        const auto apart = [](const QImage &off, const QImage &on) {
            return contrastRatio(discColour(off), discColour(on));
        };
        QVERIFY2(apart(shuffleOff, shuffleOn) >= 3.0,
                 qPrintable(QStringLiteral("shuffle on/off %1:1").arg(apart(shuffleOff, shuffleOn))));
        QVERIFY2(apart(repeatOff, repeatAll) >= 3.0,
                 qPrintable(QStringLiteral("repeat all/off %1:1").arg(apart(repeatOff, repeatAll))));
        QVERIFY2(apart(repeatOff, repeatOne) >= 3.0,
                 qPrintable(QStringLiteral("repeat one/off %1:1").arg(apart(repeatOff, repeatOne))));
        // The icon stays readable on the lit disc.
        for (const QImage &on : {shuffleOn, repeatAll, repeatOne})
            QVERIFY2(iconContrast(on) >= 3.0, qPrintable(QStringLiteral("icon on disc %1:1").arg(iconContrast(on))));
        // Repeat one carries its own mark.
        QVERIFY(differingPixels(repeatAll, repeatOne) > 10);
    }
};

QTEST_MAIN(TestTransportToggles)
#include "tst_transport_toggles.moc"
