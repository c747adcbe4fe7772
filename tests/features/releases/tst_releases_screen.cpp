/*
 * Drives the releases screen against a loopback server that answers with a scripted catalogue, and
 * checks what gets parsed, listed, opened, copied and shown on failure. Tests that need the screen
 * build a ReleasesFixture, queue the /releases answer and then call open(), which creates the
 * screen and waits for its controller to stop loading. The answer has to be queued before open(),
 * because open() waits for that first load. The repository reaches the screen through an app-wide
 * pointer, which the fixture sets before the screen exists and clears after it is gone.
 */
#include "core/focus/DpadTraversalPolicy.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/states/StateViews.h"
#include "FakeClock.h"
#include "features/releases/controllers/ReleasesController.h"
#include "features/releases/data/ReleasesRepository.h"
#include "features/releases/screens/ReleasesScreen.h"
#include "features/releases/widgets/ReleaseFileCard.h"
#include "LoopbackApi.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "RecordingLinkPort.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// releaseFile puts this same value into its entries, so a card's hash text can be checked
// whichever installer the card shows.
const QByteArray kHashA = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// The platform is spliced in raw while url and variant get their quotes here, so callers pass the
// platform with its JSON quotes. R"("linux")" gives "platform":"linux", while a bare 5 gives the
// number 5, which is how a wrongly typed entry is made.
QByteArray releaseFile(int id, const QByteArray &platform, const QByteArray &url, const QByteArray &variant = "x64-deb")
{
    return R"({"id":)" + QByteArray::number(id) + R"(,"download_url":")" + url + R"(","version":"2.4.0","platform":)" + platform
           + R"(,"variant":")" + variant + R"(","size_bytes":12.7,"released_at":"2026-03-03T10:00:00Z","build":7,"sha256":")"
           + kHashA + R"("})";
}

// Two macOS and one Linux installer (Linux sent last), an Android one, and installers
// that must never be listed: plain http, ftp.
QByteArray catalogueBody(const QByteArray &linuxPlatform = R"("linux")")
{
    // Entries 3 and 4 are the http and ftp ones, so 1, 2 and 5 survive parsing. With Linux last in
    // the body, moving this device's installer to the front gives 5, 1, 2, an order that differs
    // from the one sent.
    const QByteArray latest = "[" + releaseFile(1, R"("macos")", "https://dl.zelvanta.example/z-2.4.0.dmg", "universal-dmg") + ","
                              + releaseFile(2, R"("android")", "HTTPS://dl.zelvanta.example/z-2.4.0.apk", "arm64-apk") + ","
                              + releaseFile(3, R"("windows")", "http://dl.zelvanta.example/z-2.4.0.exe") + ","
                              + releaseFile(4, R"("windows")", "ftp://dl.zelvanta.example/z-2.4.0.msi") + ","
                              + releaseFile(5, linuxPlatform, "https://dl.zelvanta.example/z-2.4.0.deb") + "]";
    // Version 2.4.0 has notes but no files of its own; its installers come through "latest".
    // Version 2.3.1 brings file 9, which joins the visible cards only once that version is opened.
    return R"({"versions":[{"version":"2.4.0","notes_en":"Faster start.","notes_fa":"  ","files":[]},)"
           R"({"version":"2.3.1","released_at":"2026-01-20T08:00:00Z","files":[)"
           + releaseFile(9, R"("linux")", "https://dl.zelvanta.example/z-2.3.1.deb") + R"(]}],"latest":)" + latest + "}";
}

// Member order matters: the repository is built from api.client, so api comes first. Members die
// in reverse order, so the window goes before the repository and the server.
struct ReleasesFixture {
    ScopedLanguage language;
    FakeClock clock;
    LoopbackApi api;
    RemoteReleasesRepository repository{api.client};
    RecordingLinkPort links;
    QWidget window;
    ReleasesScreen *screen = nullptr;

    // The window is made active because QApplication::focusWidget(), which the keyboard checks
    // read, reports focus only inside the active window.
    explicit ReleasesFixture(const QString &code = QStringLiteral("en")) : language(code)
    {
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        setAppReleasesRepository(&repository);
        window.resize(640, 900);
        DpadTraversalPolicy::install(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The screen is deleted by hand while the repository is still published, rather than later as
    // a child of the window. The app-wide pointer is then cleared before the repository member
    // dies, and the layout direction is reset because it belongs to the whole application.
    ~ReleasesFixture()
    {
        delete screen;
        setAppReleasesRepository(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Call this once per fixture: a second call would overwrite the pointer and leave the first
    // screen alive under the window.
    void open()
    {
        screen = new ReleasesScreen(QStringLiteral("/settings"), &window);
        screen->resize(window.size());
        screen->show();
        waitLoaded();
    }
    // The wait ends at once if loading() is already false, so after a refresh it relies on the
    // reload having begun by the time it is called. On a timeout QVERIFY returns only from this
    // helper, and the calling test carries on, marked as failed.
    void waitLoaded()
    {
        QVERIFY(QTest::qWaitFor([&] { return !screen->controller()->loading(); }));
        settle();
    }
    // Rebuilt content: the old goes with the deferred deletions, the new shows with the
    // next round of events.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // isVisibleTo(screen) leaves out cards that are hidden themselves or sit inside a hidden
    // parent. The order is that of the widget tree, not of positions on the screen.
    QList<ReleaseFileCard *> cards() const
    {
        QList<ReleaseFileCard *> shown;
        for (ReleaseFileCard *card : screen->findChildren<ReleaseFileCard *>())
            if (card->isVisibleTo(screen))
                shown << card;
        return shown;
    }
    // Cuts the fixed prefix from the object name, so "release-file-card-5" becomes "5".
    QStringList cardIds() const
    {
        QStringList ids;
        for (const ReleaseFileCard *card : cards())
            ids << card->objectName().mid(QStringLiteral("release-file-card-").size());
        return ids;
    }
    // The named label must exist below the given widget, since the result of the search is used
    // directly.
    QString labelOf(const QWidget *card, const char *name) const { return card->findChild<GlassLabel *>(name)->text(); }
    // An empty string stands for no toast at all, which lets a test assert that nothing was
    // announced.
    QString toast() const
    {
        const GlassToast *shown = GlassToast::current(screen);
        return shown ? shown->message() : QString();
    }
};

}

class ReleasesScreenTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheCatalogueRules()
    {
        const QJsonObject body = QJsonDocument::fromJson(catalogueBody()).object();
        const AppReleaseCatalog catalog = appReleaseCatalogFromJson(body);
        QCOMPARE(catalog.latest.size(), 3); // http and ftp are dropped
        // Parsing keeps the server's order, so index 0 is entry 1 and index 1 is entry 2. Putting
        // this device first is not part of parsing.
        QCOMPARE(catalog.latest.at(0).variantLabel(), QStringLiteral("UNIVERSAL · dmg"));
        QCOMPARE(catalog.latest.at(0).sizeBytes, 12); // 12.7 cut toward zero
        QCOMPARE(catalog.latest.at(0).sha256, QString::fromLatin1(kHashA));
        QCOMPARE(catalog.latest.at(1).platform, ReleasePlatform::android); // scheme in capitals
        QCOMPARE(catalog.olderVersions().size(), 1);
        // Blank Persian notes fall back to the English ones.
        QCOMPARE(catalog.versions.first().notesFor("fa"), std::optional<QString>("Faster start."));
        // A local path is kept with its query. "//evil.example/" also begins with a slash but
        // names a host, so a leading slash alone is not enough to accept a target.
        QCOMPARE(ReleasesScreen::backTarget(QStringLiteral("/settings?x=1")), QStringLiteral("/settings?x=1"));
        QCOMPARE(ReleasesScreen::backTarget(QStringLiteral("//evil.example/")), QStringLiteral("/settings"));
        QCOMPARE(ReleasesScreen::backTarget(QStringLiteral("https://evil.example/")), QStringLiteral("/settings"));
    }

    void listsTheLatestWithThisDeviceFirst()
    {
        ReleasesFixture f;
        f.api.server.enqueue("/releases", ScriptedResponse::json(catalogueBody()));
        f.open();
        // Sent without the session: anyone may see the installers.
        QVERIFY(f.api.server.requests().first().header("Authorization").isEmpty());
        // Entry 5 was sent last and moves to the front as this device's installer; 1 and 2 keep
        // the order they were sent in.
        QCOMPARE(f.cardIds(), (QStringList{"5", "1", "2"}));
        const ReleaseFileCard *thisDevice = f.cards().first();
        QVERIFY(thisDevice->findChild<QWidget *>("release-this-device"));
        QVERIFY(!f.cards().at(1)->findChild<QWidget *>("release-this-device"));
        QCOMPARE(thisDevice->downloadButton()->effectiveStyle(), AppButtonStyle::primary);
        QCOMPARE(f.cards().at(1)->downloadButton()->effectiveStyle(), AppButtonStyle::secondary);
        QCOMPARE(f.labelOf(thisDevice, "release-file-sha256"), QStringLiteral("SHA-256: ") + QString::fromLatin1(kHashA));
        QCOMPARE(f.labelOf(thisDevice, "release-file-platform"), QStringLiteral("Linux"));
        QCOMPARE(f.labelOf(f.screen, "releases-latest-notes"), QStringLiteral("Faster start."));

        // The older version opens with Enter alone and shows its installer.
        auto *older = f.screen->findChild<QWidget *>("release-version-2.3.1");
        older->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(older, Qt::Key_Return);
        f.settle();
        QCOMPARE(f.cardIds(), (QStringList{"5", "1", "2", "9"}));
        // Compared by object name and not with the older pointer, because opening the version may
        // rebuild the content and replace that widget.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("release-version-2.3.1"));
    }

    void downloadOpensTheLinkAndCopiesWhenRefused_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("opened") << true;
        QTest::newRow("refused") << false;
    }
    void downloadOpensTheLinkAndCopiesWhenRefused()
    {
        QFETCH(bool, opens);
        ReleasesFixture f;
        f.links.answer = opens;
        // The clipboard is shared by the whole process, so it is emptied first; otherwise text
        // left by another test would break the check that an opened link copies nothing.
        QGuiApplication::clipboard()->clear();
        f.api.server.enqueue("/releases", ScriptedResponse::json(catalogueBody()));
        f.open();
        AppButton *download = f.cards().first()->downloadButton();
        download->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(download, Qt::Key_Return);
        // The attempt is recorded in both rows of the table; only the port's answer decides
        // whether the copy and the toast follow. The URL is that of entry 5, the first card.
        QTRY_COMPARE(f.links.opened, QStringList{"https://dl.zelvanta.example/z-2.4.0.deb"});
        if (opens) {
            QCOMPARE(f.toast(), QString());
            QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        } else {
            QTRY_COMPARE(f.toast(), QStringLiteral("Couldn't open the link, so it was copied instead"));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://dl.zelvanta.example/z-2.4.0.deb"));
        }
    }

    void shareCopiesTheLink()
    {
        ReleasesFixture f(QStringLiteral("fa"));
        f.api.server.enqueue("/releases", ScriptedResponse::json(catalogueBody()));
        f.open();
        f.cards().first()->shareButton()->click();
        // Sharing copies a whole sentence with version, platform and link, unlike a refused
        // download, which copies the bare URL.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("زلوانتا 2.4.0 برای لینوکس: https://dl.zelvanta.example/z-2.4.0.deb"));
        QCOMPARE(f.toast(), QStringLiteral("لینک کپی شد"));
        QVERIFY(f.links.opened.isEmpty());
    }

    void aBadlyTypedPlatformFailsTheLoadAndRefreshKeepsTheCatalogue()
    {
        ReleasesFixture f;
        // Only the last entry gets the number 5 as its platform, yet the whole load fails. An http
        // or ftp link, by contrast, just drops its own entry.
        f.api.server.enqueue("/releases", ScriptedResponse::json(catalogueBody("5")));
        f.open();
        QVERIFY(f.screen->controller()->error());
        QVERIFY(f.screen->findChild<StatePanel *>());
        QVERIFY(f.cards().isEmpty());

        // Retry by F5 loads the list; a failed refresh then shows the panel again but
        // keeps the catalogue it had.
        f.api.server.enqueue("/releases", ScriptedResponse::json(catalogueBody()));
        QTest::keyClick(&f.window, Qt::Key_F5);
        f.waitLoaded();
        QCOMPARE(f.cards().size(), 3);
        f.api.server.enqueue("/releases", ScriptedResponse::withStatus(404));
        f.screen->findChild<QAbstractButton *>("releases-refresh")->click();
        f.waitLoaded();
        QVERIFY(f.screen->controller()->error());
        QVERIFY(f.screen->findChild<StatePanel *>());
        QCOMPARE(f.screen->controller()->catalog().latest.size(), 3);
    }

    void noVersionsMeansNoReleasesYet()
    {
        ReleasesFixture f;
        // The latest list holds a valid https installer here, so the empty versions list alone is
        // what leads to the panel without an error and without cards.
        f.api.server.enqueue("/releases", ScriptedResponse::json(R"({"versions":[],"latest":[)" + releaseFile(1, R"("linux")", "https://a.example/z.deb") + "]}"));
        f.open();
        QVERIFY(!f.screen->controller()->error());
        QVERIFY(f.screen->findChild<StatePanel *>());
        QVERIFY(f.cards().isEmpty());
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        ReleasesFixture f(language);
        f.api.server.enqueue("/releases", ScriptedResponse::json(catalogueBody()));
        f.open();
        // Opens the older version first, so the picture also holds its installer card.
        f.screen->findChild<QWidget *>("release-version-2.3.1")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.screen->findChild<QWidget *>("release-version-2.3.1"), Qt::Key_Return);
        f.settle();
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("releases-%1.png").arg(language)));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(ReleasesScreenTest)
#include "tst_releases_screen.moc"
