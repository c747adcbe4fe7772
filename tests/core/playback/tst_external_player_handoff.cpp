// Handing a title to another player: minting the address on a loopback API, starting a
// stand-in "vlc" found on PATH that records its arguments, and the fallbacks through a
// recording link opener.
#include "LoopbackApi.h"
#include "RecordingLauncher.h"
#include "RunTask.h"
#include "core/network/ApiException.h"
#include "core/platform/ProgramLauncher.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/handoff/ExternalPlayerHandoff.h"
#include "l10n/AppLocalizations.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using Outcome = ExternalHandoffOutcome;

namespace {

// The slash in the item id is sent as %2F, so "ep/1" stays one path segment. A raw slash would
// split it into two and miss this route.
const QByteArray kMintPath = "/media/ep%2F1/external-playback-url";
const QString kItem = QStringLiteral("ep/1");

using test::RecordingLauncher;

// A "vlc" first on PATH that writes its arguments, one per line, and exits.
class FakeVlcOnPath {
public:
    // PATH is saved before the body changes it, and the destructor puts it back, so the change
    // lasts as long as this object. Later tests in the same process then find the real PATH again.
    explicit FakeVlcOnPath(bool installed) : m_savedPath(qgetenv("PATH"))
    {
        if (installed) {
            QFile script(m_dir.filePath(QStringLiteral("vlc")));
            script.open(QIODevice::WriteOnly);
            // The script writes to a ".part" file and renames it when done, so a test polling for
            // the argument file sees either nothing or the whole list, not half of it. The quoted
            // "$@" keeps an address with & or ? as a single argument.
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + argvPath().toUtf8()
                         + ".part\"\nmv \"" + argvPath().toUtf8() + ".part\" \"" + argvPath().toUtf8() + "\"\n");
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // When installed, the folder comes before the old PATH: its vlc is found ahead of a real
        // one, and the script can still find mv. When not installed, PATH is this empty folder
        // alone, so a VLC on the test machine cannot be found either.
        qputenv("PATH", m_dir.path().toUtf8() + (installed ? ":" + m_savedPath : QByteArray()));
    }
    ~FakeVlcOnPath() { qputenv("PATH", m_savedPath); }

    QString argvPath() const { return m_dir.filePath(QStringLiteral("argv")); }
    // Before the script has finished there is no file, and the result is an empty list rather than
    // an error, so callers can poll this until the arguments arrive.
    QStringList argv() const
    {
        QFile file(argvPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

}

// Qt Test runs init() and cleanup() around every data row, not just every test function. Each row
// therefore starts with a new API, empty records and the service available.
class ExternalPlayerHandoffTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The defaults are installed through a plain pointer while this object keeps ownership.
        // Assigning a new object here destroys the previous one, which is harmless because
        // cleanup() has already cleared the pointer.
        m_defaults = std::make_unique<PlaybackDefaults>();
        setPlaybackDefaults(m_defaults.get());
        m_api = std::make_unique<test::LoopbackApi>();
        m_opened.clear();
        m_notices.clear();
        m_ageHooks = 0;
        m_serviceAvailable = true;
    }
    void cleanup()
    {
        // The API goes while the defaults are still installed. The pointer is then cleared so that
        // it does not dangle once the next init() replaces the object.
        m_api.reset();
        setPlaybackDefaults(nullptr);
    }

    // What the service answers decides the outcome; only an https address starts VLC,
    // with that address as its one argument.
    void mintedAddressesAndRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Outcome>("expected");
        QTest::addColumn<int>("ageHooks");
        // The %2B must reach the player unchanged: decoded, it would become a plus sign and the
        // signature would no longer be the one the service issued.
        QTest::newRow("https address") << 200 << QByteArray("{\"url\":\"https://cdn.test/v/1.m3u8?sig=a%2Bb&exp=9\"}")
                                       << Outcome::launchedVlc << 0;
        QTest::newRow("age restricted") << 403 << QByteArray("{\"code\":\"AGE_RESTRICTED\"}") << Outcome::ageRestricted << 1;
        QTest::newRow("premium, 402") << 402 << QByteArray("{\"code\":\"PREMIUM_REQUIRED\"}") << Outcome::premiumRequired << 0;
        // The same code gives the same outcome under 402 and 403, while the age row also uses 403.
        // The code in the body therefore has to tell these refusals apart, not the status alone.
        QTest::newRow("premium, 403") << 403 << QByteArray("{\"code\":\"PREMIUM_REQUIRED\"}") << Outcome::premiumRequired << 0;
        QTest::newRow("stream limit") << 429 << QByteArray("{\"code\":\"STREAM_LIMIT_EXCEEDED\"}")
                                      << Outcome::streamLimitExceeded << 0;
        // From here on the service answers 200, but the address is unusable: wrong scheme, no
        // scheme or null. Each one must end as a failed mint with no program started.
        QTest::newRow("plain http") << 200 << QByteArray("{\"url\":\"http://cdn.test/v/1.m3u8\"}") << Outcome::mintFailed << 0;
        QTest::newRow("local file") << 200 << QByteArray("{\"url\":\"file:///etc/passwd\"}") << Outcome::mintFailed << 0;
        QTest::newRow("screen capture") << 200 << QByteArray("{\"url\":\"screen://\"}") << Outcome::mintFailed << 0;
        QTest::newRow("an option") << 200 << QByteArray("{\"url\":\"--extraintf=http\"}") << Outcome::mintFailed << 0;
        QTest::newRow("no address") << 200 << QByteArray("{\"url\":null}") << Outcome::mintFailed << 0;
    }
    void mintedAddressesAndRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Outcome, expected);
        QFETCH(int, ageHooks);
        // PATH is changed before the launcher exists and restored when this row ends. The fake is
        // installed in every row, so a refused address is not refused merely for want of a player.
        FakeVlcOnPath vlc(true);
        DesktopProgramLauncher launcher;
        auto handoff = makeHandoff(launcher);
        m_api->server.enqueue(kMintPath, test::ScriptedResponse::json(body, status));

        QCOMPARE(test::runTask(handoff->openInExternalPlayer(kItem)), expected);
        QCOMPARE(m_ageHooks, ageHooks);
        const test::RecordedRequest &request = m_api->server.requests().constLast();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), kMintPath);
        QCOMPARE(request.header("authorization"), "Bearer " + test::LoopbackApi::token.toUtf8());
        // The script runs as a separate process and may still be writing when the task returns, so
        // its arguments are polled for instead of read once.
        if (expected == Outcome::launchedVlc) {
            QTRY_COMPARE(vlc.argv(), QStringList{QStringLiteral("https://cdn.test/v/1.m3u8?sig=a%2Bb&exp=9")});
        } else {
            QVERIFY(!QFile::exists(vlc.argvPath()));
        }
        // Neither a launch nor a refusal opens a link. The fallback page belongs to a missing
        // player, not to a failed mint.
        QCOMPARE(m_opened, QStringList());
    }

    // Any other refusal is the caller's to handle.
    void otherRefusalIsRaised()
    {
        RecordingLauncher launcher;
        auto handoff = makeHandoff(launcher);
        // This shares status 403 with the age and premium refusals but carries a code they do not
        // use. It must surface as an exception with that code intact and leave the age hook
        // uncalled.
        m_api->server.enqueue(kMintPath, test::ScriptedResponse::json("{\"code\":\"REGION_BLOCKED\"}", 403));
        const auto raised = test::failureOf<ApiException>(handoff->openInExternalPlayer(kItem));
        QVERIFY(raised);
        QCOMPARE(raised->code(), QStringLiteral("REGION_BLOCKED"));
        QCOMPARE(m_ageHooks, 0);
        QVERIFY(launcher.started.isEmpty());
    }

    void unreachableServiceFailsTheMint()
    {
        RecordingLauncher launcher;
        auto handoff = makeHandoff(launcher);
        // The server stops after the handoff is built, so the client is in place and only the
        // connection fails. That ends as an outcome, unlike an unknown refusal, which is raised.
        m_api->server.stop();
        QCOMPARE(test::runTask(handoff->openInExternalPlayer(kItem)), Outcome::mintFailed);
        QVERIFY(launcher.started.isEmpty());
    }

    // Before the playback service exists nothing is offered and nothing is asked.
    void withoutPlaybackServiceNothingIsOffered()
    {
        RecordingLauncher launcher;
        auto handoff = makeHandoff(launcher);
        // The handoff asks for availability through a lambda that reads this flag, so flipping it
        // changes the answer of the same object without building a new one.
        m_serviceAvailable = false;
        QVERIFY(!handoff->isAvailable());
        QVERIFY(!handoff->bannerActionFor(kItem));
        QCOMPARE(test::runTask(handoff->openInExternalPlayer(kItem)), Outcome::mintFailed);
        QVERIFY(m_api->server.requests().isEmpty());

        m_serviceAvailable = true;
        QVERIFY(handoff->isAvailable());
        m_api->server.enqueue(kMintPath, test::ScriptedResponse::json("{\"url\":\"https://cdn.test/a\"}"));
        const std::optional<ExternalPlayerAction> action = handoff->bannerActionFor(kItem);
        QVERIFY(action);
        // No task is awaited here, so the mint and the start may finish later. The launcher's
        // record is polled for that reason.
        action->invoke();
        QTRY_COMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started.constFirst(), (QStringList{"/opt/bin/vlc", "https://cdn.test/a"}));
    }

    // An address handed over directly must be https as well; nothing else starts.
    void refusedAddressesStartNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("local file") << "file:///home/user/.ssh/id_rsa";
        QTest::newRow("an option") << "-x";
        QTest::newRow("empty") << "";
        QTest::newRow("plain http") << "http://cdn.test/a";
        QTest::newRow("relative") << "//cdn.test/a";
    }
    void refusedAddressesStartNothing()
    {
        QFETCH(QString, url);
        RecordingLauncher launcher;
        auto handoff = makeHandoff(launcher);
        // This enters after the mint, so the address check must hold here too. "//cdn.test/a" has
        // a host but no scheme, and the empty string gives an empty QUrl.
        QCOMPARE(test::runTask(handoff->dispatchMinted(QUrl(url))), Outcome::mintFailed);
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    // VLC missing or not starting: its download page opens and the user is told why.
    void missingVlcOpensTheDownloadPage_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("language");
        QTest::newRow("not on PATH, English") << false << "en";
        QTest::newRow("not on PATH, Persian") << false << "fa";
        QTest::newRow("does not start") << true << "en";
    }
    void missingVlcOpensTheDownloadPage()
    {
        QFETCH(bool, installed);
        QFETCH(QString, language);
        // The language is captured by value because the lambda lives in m_defaults beyond this
        // function. The explicit return type keeps it a reference; a deduced one would return a
        // copy.
        m_defaults->localizations = [language]() -> const AppLocalizations & { return appLocalizationsFor(language); };
        FakeVlcOnPath path(false);
        DesktopProgramLauncher desktop;
        RecordingLauncher failing;
        failing.startSucceeds = false;
        // The cast gives both branches one type, a reference to the base class. The "does not
        // start" row uses the recorder told to fail, the others the real launcher with nothing to
        // find on PATH.
        auto handoff = makeHandoff(installed ? static_cast<ProgramLauncher &>(failing) : desktop);
        QCOMPARE(test::runTask(handoff->dispatchMinted(QUrl(QStringLiteral("https://cdn.test/a")))),
                 Outcome::openedFallback);
        QCOMPARE(m_opened, QStringList{QStringLiteral("https://www.videolan.org/vlc/")});
        QCOMPARE(m_notices, QStringList{appLocalizationsFor(language).playbackVlcNotInstalled});
    }

    // The other players are not reachable here: their store listing opens.
    void otherPlayersOpenTheirListing_data()
    {
        QTest::addColumn<ExternalPlayerApp>("app");
        QTest::addColumn<QString>("listing");
        QTest::newRow("MX Player") << ExternalPlayerApp::mxPlayer
                                   << "https://play.google.com/store/apps/details?id=com.mxtech.videoplayer.ad";
        QTest::newRow("KMPlayer") << ExternalPlayerApp::kmPlayer
                                  << "https://play.google.com/store/apps/details?id=com.kmplayer";
    }
    void otherPlayersOpenTheirListing()
    {
        QFETCH(ExternalPlayerApp, app);
        QFETCH(QString, listing);
        RecordingLauncher launcher;
        auto handoff = makeHandoff(launcher);
        m_api->server.enqueue(kMintPath, test::ScriptedResponse::json("{\"url\":\"https://cdn.test/a\"}"));
        QCOMPARE(test::runTask(handoff->openInExternalPlayer(kItem, app)), Outcome::openedFallback);
        QCOMPARE(m_opened, QStringList{listing});
        QVERIFY(launcher.started.isEmpty());
    }

private:
    // The launcher is taken by reference, so callers declare it before the handoff and it is
    // destroyed after it.
    std::unique_ptr<ExternalPlayerHandoff> makeHandoff(ProgramLauncher &launcher)
    {
        // QCoro tasks start running at once and this one never suspends, so url is recorded while
        // the caller's string is still alive. Returning true reports that the link opened.
        const ExternalUrlOpener open = [this](const QString &url) -> QCoro::Task<bool> {
            m_opened << url;
            co_return true;
        };
        // Availability and the API client are passed as functions, so they are looked up when
        // called rather than fixed at construction. The client lambda names a reference return
        // type to avoid copying the client.
        return std::make_unique<ExternalPlayerHandoff>(
            ExternalPlayerHandoff::PlaybackServiceHooks{[this] { return m_serviceAvailable; }, [this] { ++m_ageHooks; }},
            IoVlcDispatcher(open, launcher, [this](const QString &text) { m_notices << text; }),
            ExternalPlayerAppDispatcher(open), [this]() -> ApiClient & { return m_api->client; });
    }

    std::unique_ptr<PlaybackDefaults> m_defaults;
    std::unique_ptr<test::LoopbackApi> m_api;
    QStringList m_opened;
    QStringList m_notices;
    int m_ageHooks = 0;
    bool m_serviceAvailable = true;
};

QTEST_MAIN(ExternalPlayerHandoffTest)
#include "tst_external_player_handoff.moc"
