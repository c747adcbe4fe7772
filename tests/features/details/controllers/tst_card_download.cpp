// The download control of a card, through the real gate, the real download store over
// the transfer layer and a loopback server: a guest is sent to sign in, a premium title
// without a subscription to subscribe; a download the store took flies the bulb and is
// announced, one it did not take is reported and flies nothing.
#include "AccountScreens.h"
#include "core/downloads/QuickDownload.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "DownloadStoreHarness.h"
#include "features/details/controllers/CardDownloadAction.h"
#include "features/downloads/controllers/DownloadGate.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "RunTask.h"
#include "ScriptedEngine.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The address in the source is not the one downloaded: the started rows expect a request for the
// manifest's path on the loopback server.
MediaItem songOf(const QString &id, bool premium)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = QStringLiteral("Song ") + id, .kind = MediaKind::song,
                                       .source = MediaSource(QUrl("http://own.test/" + id + ".mp3"), std::nullopt, 60s),
                                       .premiumFlag = premium});
}

}

// The first test covers which kinds offer the action at all, the second what a press leads to for
// each mix of account, song and store state.
class CardDownloadTest : public QObject {
    Q_OBJECT
private slots:
    void onlyAudioCardsOfferADownload()
    {
        // The null widget is enough here because the action is only asked for and never run.
        for (const MediaKind kind : {MediaKind::song, MediaKind::album, MediaKind::podcast, MediaKind::movie,
                                     MediaKind::series, MediaKind::artist}) {
            const MediaItem item(MediaItem::Fields{.id = "x", .title = "x", .kind = kind});
            const bool offered = kind == MediaKind::song || kind == MediaKind::album || kind == MediaKind::podcast;
            QCOMPARE(cardDownloadAction(nullptr, item).has_value(), offered);
        }
    }

    // Each row gives an account, a song and a store state, followed by the page, message and
    // language expected after the press. The two Persian rows check that the message follows the
    // language.
    void theCardDownloadPassesTheGateAndAnswersThePressAtOnce_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("premiumAccount");
        QTest::addColumn<bool>("premiumItem");
        QTest::addColumn<QString>("downloadPath"); // what the manifest offers
        QTest::addColumn<bool>("downloadedBefore");
        QTest::addColumn<QString>("location");     // where the user ends up
        QTest::addColumn<QString>("toast");        // "signIn", "premium", "downloading", "failed" or none
        QTest::addColumn<QString>("language");
        QTest::newRow("guest") << false << false << false << "/song.mp3" << false << "/auth" << "signIn" << "en";
        QTest::newRow("guest, Persian") << false << false << false << "/song.mp3" << false << "/auth" << "signIn" << "fa";
        QTest::newRow("free account, premium song") << true << false << true << "/song.mp3" << false << "/premium" << "premium" << "en";
        QTest::newRow("free account, free song") << true << false << false << "/song.mp3" << false << "/library" << "downloading" << "en";
        QTest::newRow("premium account, premium song, Persian") << true << true << true << "/song.mp3" << false << "/library" << "downloading" << "fa";
        // An empty toast stands for no message at all, which the test checks through a branch of
        // its own.
        QTest::newRow("already downloaded") << true << false << false << "/song.mp3" << true << "/library" << "" << "en";
        // The manifest offers an address that is not a web address. The user stays on the page and
        // reads the failure message, and the server sees no request for the song.
        QTest::newRow("the store refuses the address") << true << false << false << "file:///etc/passwd" << false << "/library" << "failed" << "en";
    }

    void theCardDownloadPassesTheGateAndAnswersThePressAtOnce()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, premiumAccount);
        QFETCH(bool, premiumItem);
        QFETCH(QString, downloadPath);
        QFETCH(bool, downloadedBefore);
        QFETCH(QString, location);
        QFETCH(QString, toast);
        QFETCH(QString, language);

        // These objects are handed to process-wide setters as plain pointers, so they are declared
        // before the cleanup guard and outlive it.
        test::AccountScreens screens(language);
        test::DownloadStoreHarness downloads;
        setAppSettings(&downloads.settings);
        // Run to its end here, so that the language is set before the press produces a message.
        test::runTask(downloads.settings.setLanguage(language));
        setDownloadStore(downloads.store.get());
        setAppPlaybackManifestSource(&downloads.manifests);
        setAppQuickDownloadSources(detailQuickDownloadSources());
        PlaybackDefaults defaults;
        // Captured by value, so the check answers for this row without depending on a real
        // account.
        defaults.premiumCheck = [premiumAccount] { return premiumAccount; };
        setPlaybackDefaults(&defaults);
        // The player gets a scripted engine and an unrelated idle item, so the pressed song is not
        // the one loaded.
        PlaybackController controller(PlaybackController::Setup{.engine = std::make_unique<test::ScriptedEngine>(),
                                                                .initialItems = QList<MediaItem>{songOf("idle", false)}});
        setDemoPlayback(&controller);
        // A fixed landing point replaces the search for a real target, as this window has no
        // download tab to fly to.
        DownloadBulbNotification::setTargetLocator([](const QWidget *) { return std::optional(QPoint(5, 5)); });
        // The pending route is global and would otherwise carry over from an earlier row, so it is
        // reset here and again in the cleanup.
        demoPendingIntent().route.reset();
        // QVERIFY and QCOMPARE return from the function on failure, so the globals are reset by a
        // guard and not by closing lines. It is declared after the objects it unhooks and
        // therefore runs before they are destroyed.
        const auto cleanup = qScopeGuard([] {
            DownloadBulbNotification::setTargetLocator({});
            setDemoPlayback(nullptr);
            setPlaybackDefaults(nullptr);
            setAppQuickDownloadSources({});
            setAppPlaybackManifestSource(nullptr);
            setDownloadStore(nullptr);
            setAppSettings(nullptr);
            demoPendingIntent().route.reset();
        });

        if (signedIn)
            QVERIFY(screens.signIn());
        // The starting page matters for the guest rows: it is the route expected in the pending
        // intent once the press has led to sign-in.
        screens.go(QStringLiteral("/library"));
        downloads.serve("/song.mp3", test::sampleBytes(2048));
        downloads.manifests.path = downloadPath;
        const MediaItem song = songOf(QStringLiteral("s1"), premiumItem);
        if (downloadedBefore) {
            // This earlier download makes the one request that the last check expects for this
            // row; the press itself must add none.
            QVERIFY(test::runTask(downloads.store->enqueue(mediaItemToDownloadItem(song, {}), downloads.url("/song.mp3"), false)));
            QTRY_VERIFY(downloads.settled(song.id()));
        }
        // The card's download control, pressed by the select key.
        auto *card = new AppIconButton(GlassGlyph::download, QStringLiteral("Download"), &screens.window);
        // A real size gives the control a centre to compare with the bulb's origin: a 100 by 100
        // rectangle has its integer centre at (49, 49), which is then mapped to the screen.
        card->setGeometry(10, 10, 100, 100);
        card->show();
        const std::optional<DownloadAction> action = cardDownloadAction(card, song);
        QVERIFY(action);
        card->setOnPressed(*action);
        // The origin is marked before the press, since a bulb started by it is expected to leave
        // from this control's centre.
        DownloadBulbNotification::markOrigin(card);
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);

        const AppLocalizations &l10n = appLocalizationsFor(language);
        // Turns the short word of a row into the full message in the row's language, so the table
        // stays readable and the wording has one source.
        const QHash<QString, QString> texts{{"signIn", l10n.downloadGateSignIn},
                                            {"premium", l10n.downloadGatePremium},
                                            {"downloading", l10n.downloadingTitle(song.title())},
                                            {"failed", l10n.cardDownloadFailed(song.title())}};
        if (toast.isEmpty()) {
            // Refused or already held: the action decides at once and starts nothing.
            QCoreApplication::sendPostedEvents();
            QVERIFY(!GlassToast::current(card));
        } else {
            // Gives an empty text while no toast is up, so the comparison can be repeated without
            // touching a null pointer.
            const auto shown = [card] {
                const GlassToast *current = GlassToast::current(card);
                return current ? current->message() : QString();
            };
            // The outcome may depend on replies that arrive through the event loop, so the text is
            // polled until it matches or the time runs out.
            QTRY_COMPARE(shown(), texts.value(toast));
        }
        QCOMPARE(screens.router->location(), location);
        const QList<DownloadBulbNotification *> bulbs = screens.window.findChildren<DownloadBulbNotification *>();
        // Every download that started flies the bulb, one the store then refused too.
        QCOMPARE(!bulbs.isEmpty(), toast == "downloading" || toast == "failed");
        // It flies from the control that was pressed.
        if (!bulbs.isEmpty())
            QCOMPARE(bulbs.first()->origin(), QPointF(card->mapToGlobal(card->rect().center())));
        // The page the guest came from is remembered, not the sign-in page that is now showing.
        if (location == "/auth")
            QCOMPARE(demoPendingIntent().route, std::optional<QString>("/library"));
        // Waits for the transfer to finish before the requests are counted and the harness goes
        // away. In the guest and subscription rows the store must hold no entry for the song.
        if (toast == "downloading")
            QTRY_VERIFY(downloads.settled(song.id()));
        else if (!downloadedBefore && toast != "failed")
            QVERIFY(!downloads.store->item(song.id()));
        // Exactly one request for a download started now or earlier, and none when the gate
        // stopped the press or the store refused the address.
        QCOMPARE(downloads.api.server.count("/song.mp3"), downloadedBefore || toast == "downloading" ? 1 : 0);
    }
};

// The test shows real widgets, so it needs the main function that creates a full application
// object.
QTEST_MAIN(CardDownloadTest)
#include "tst_card_download.moc"
