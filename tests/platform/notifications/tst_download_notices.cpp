// test-needs: session-bus
#include "LoopbackServer.h"
#include "l10n/AppLocalizations.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/transfer/FileDownloader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Stands in for the desktop's notification server on the private bus.
class RecordingNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The two texts the test compares; the other arguments of a notification are dropped.
    struct Notice {
        QString title;
        QString body;
    };
    QList<Notice> notices;

public slots:
    // Qt derives the D-Bus signature from these parameter types, so they must stay in the order
    // and types of the standard Notify call, even the unused ones. With a different list, an
    // incoming call would no longer match this slot.
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        notices.append({summary, body});
        // Taken after the append, so the first notice gets id 1 and the second 2. Zero is never
        // returned, as the protocol reserves it for "replaces nothing".
        return uint(notices.size());
    }
};

}

class DownloadNoticesTest : public QObject {
    Q_OBJECT
private slots:
    void completedAndFailedDownloadsAreAnnounced_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("completed");
        QTest::addColumn<QString>("failed");
        QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Download complete") << QStringLiteral("Download failed");
        QTest::newRow("Persian") << QStringLiteral("fa") << QStringLiteral("دانلود کامل شد") << QStringLiteral("دانلود ناموفق بود");
    }
    void completedAndFailedDownloadsAreAnnounced()
    {
        QFETCH(QString, language);
        QFETCH(QString, completed);
        QFETCH(QString, failed);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        RecordingNotificationServer server;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots));
        // The object is registered before the name, so whoever sees the name on the bus also finds
        // the object behind it.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        LoopbackServer http;
        // Only /ok.mp3 gets a route. /gone.mp3 has none, which is what makes the second download
        // fail.
        http.route("/ok.mp3", [](const RecordedRequest &request) { return staticFileResponse(request, "content"); });
        QTemporaryDir dir;
        FileDownloaderOptions options;
        options.baseDirectory = dir.path();
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        FileDownloader downloader(options);
        DesktopNotifications notices(bus);
        downloader.setNoticeSink([&](const QString &title, const QString &body) { notices.notify(title, body); });
        const AppLocalizations &texts = appLocalizationsFor(language);
        // The body template is just the placeholder, so each notice body is expected to be the
        // bare file name, such as "ok.mp3", and can identify its download below.
        downloader.configureNotices(texts.downloadNoticeCompletedTitle, texts.downloadNoticeFailedTitle,
                                    QStringLiteral("{filename}"));
        for (const auto &[id, path] : {std::pair{QStringLiteral("ok"), QStringLiteral("/ok.mp3")},
                                       std::pair{QStringLiteral("gone"), QStringLiteral("/gone.mp3")}}) {
            TransferTask task;
            task.taskId = id;
            task.url = http.baseUrl().resolved(QUrl(path)).toString();
            task.filename = id + QStringLiteral(".mp3");
            task.directory = task.group = QStringLiteral("zel_downloads");
            task.metaData = QStringLiteral("{\"app\":\"{}\"}");
            QVERIFY(downloader.enqueue(task));
        }
        // Keeps the event loop running while it waits, which the transfers and the incoming Notify
        // calls depend on; a plain compare would run too early.
        QTRY_COMPARE(server.notices.size(), 2);
        // The two downloads may finish in either order, so titles are looked up by body instead of
        // by position. A missing body yields an empty title and fails the compare.
        QMap<QString, QString> byBody;
        for (const auto &notice : server.notices)
            byBody.insert(notice.body, notice.title);
        QCOMPARE(byBody.value(QStringLiteral("ok.mp3")), completed);
        QCOMPARE(byBody.value(QStringLiteral("gone.mp3")), failed);

        // Each language row registers the same name and path again, so both are released here for
        // the next row.
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    void withoutABusNothingIsSent()
    {
        // No connection was opened under this name, so Qt returns a disconnected one.
        DesktopNotifications notices(QDBusConnection(QStringLiteral("not-connected")));
        notices.notify(QStringLiteral("t"), QStringLiteral("b")); // must neither block nor crash
    }
};

QTEST_MAIN(DownloadNoticesTest)
#include "tst_download_notices.moc"
