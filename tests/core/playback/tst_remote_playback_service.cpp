// The playback service against a loopback API on a fake clock: shared fetches, the
// cache up to 300 s before expiry, the 5 s throttle after a failure, the server's
// refusals, invalidation while a fetch runs, batches, reports and source resolution.
#include "FakeClock.h"
#include "LoopbackApi.h"
#include "RunTask.h"
#include "TaskProbe.h"
#include "core/playback/service/PlaybackRefusals.h"
#include "core/playback/service/RemotePlaybackService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The slash in the id m/1 is sent as %2F, so the id stays a single path segment.
const QByteArray kPlaybackPath = "/media/m%2F1/playback";
const QString kItem = QStringLiteral("m/1");

// The expiry is counted from the given time. Without a number of seconds, expires_at is left out
// entirely, which is not the same as an expiry in the past.
QByteArray manifestBody(const QDateTime &now, std::optional<int> expiresInSeconds, const QString &url = QStringLiteral("http://cdn.test/m1-hd.mp4"))
{
    QJsonObject data{{"variants", QJsonArray{QJsonObject{{"url", url}, {"quality", "hd"}}}}, {"resume_from_ms", 60000}};
    if (expiresInSeconds)
        data.insert("expires_at", now.addSecs(*expiresInSeconds).toString(Qt::ISODate));
    return QJsonDocument(QJsonObject{{"data", data}}).toJson();
}

// The code is what tells one refusal from another, since several share the status 403.
QByteArray errorBody(const QString &code)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"message", "refused"}}).toJson();
}

MediaItem itemOf(MediaKind kind, std::optional<MediaSource> source = std::nullopt)
{
    return MediaItem(MediaItem::Fields{.id = kItem, .title = "Title", .kind = kind, .source = std::move(source)});
}

}

class RemotePlaybackServiceTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The clock must be in place before the server and the service start timers on it. The
        // service uses the client inside m_api, so cleanup() removes the service first and the
        // clock last.
        m_clock = std::make_unique<test::FakeClock>();
        m_api = std::make_unique<test::LoopbackApi>();
        m_ageChecks = 0;
        m_premiumEnded = 0;
        // The two callbacks are the service's way of telling others about a refusal; here they are
        // merely counted.
        m_service = std::make_unique<RemotePlaybackService>(m_api->client, [this] { ++m_ageChecks; },
                                                            [this] { ++m_premiumEnded; });
    }

    void cleanup()
    {
        m_service.reset();
        m_api.reset();
        m_clock.reset();
    }

    void cachesUntilFiveMinutesBeforeExpiry_data()
    {
        QTest::addColumn<std::optional<int>>("expiresIn");
        QTest::addColumn<int>("laterSeconds");
        QTest::addColumn<int>("expectedGets");
        // A manifest valid for 600 s is kept for 600 - 300 = 300 s: at 240 s it comes from the
        // cache, at 330 s it is fetched again.
        QTest::newRow("10 min, asked again after 4 min") << std::optional(600) << 240 << 1;
        QTest::newRow("10 min, asked again after 5.5 min") << std::optional(600) << 330 << 2;
        // 240 s is already inside the 300 s margin, so even an immediate second call goes to the
        // server.
        QTest::newRow("4 min is never kept") << std::optional(240) << 0 << 2;
        QTest::newRow("no expiry is never kept") << std::optional<int>() << 0 << 2;
    }

    void cachesUntilFiveMinutesBeforeExpiry()
    {
        QFETCH(std::optional<int>, expiresIn);
        QFETCH(int, laterSeconds);
        QFETCH(int, expectedGets);
        // The body is built when the request arrives, so each answer expires a full expiresIn
        // after the clock's time at that moment.
        m_api->server.route(kPlaybackPath, [this, expiresIn](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_clock->now(), expiresIn));
        });
        // Two callers before the answer share one request.
        test::TaskProbe first(m_service->manifest(kItem));
        test::TaskProbe second(m_service->manifest(kItem));
        QTRY_VERIFY(first.finished() && second.finished());
        QCOMPARE(m_api->server.count(kPlaybackPath), 1);
        QVERIFY(first.value()->has_value() && second.value()->has_value());

        // With 0 seconds the clock stands still, and a second request then shows that the answer
        // was not kept at all.
        m_clock->advance(std::chrono::seconds(laterSeconds));
        const auto again = test::runTask(m_service->manifest(kItem));
        QVERIFY(again.has_value());
        QCOMPARE(m_api->server.count(kPlaybackPath), expectedGets);
    }

    void failedIdWaitsFiveSecondsFromItsFailure()
    {
        m_api->server.enqueue(kPlaybackPath, test::ScriptedResponse::withStatus(500, errorBody("BOOM")));
        // A server error ends in an empty answer, not an exception.
        QCOMPARE(test::runTask(m_service->manifest(kItem)), std::optional<PlaybackManifest>());
        m_clock->advance(1s);
        // The five seconds run from the failure, so one second later 4000 ms are left.
        QCOMPARE(m_service->throttleRemaining(kItem), 4000ms);

        // The good answer is ready before the retry starts, so the throttle is all that can hold
        // it back.
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_clock->now(), 600));
        });
        test::TaskProbe retry(m_service->manifest(kItem));
        // The retry waits on the clock for the rest of the five seconds, not on the server.
        QCOMPARE(m_clock->activeTimers(), 1);
        // No timer within 3999 ms, then one within the last millisecond: together they fix the
        // wait at exactly 4000 ms.
        QCOMPARE(m_clock->activeTimersDueWithin(3999ms), 0);
        m_clock->advance(3999ms);
        QCOMPARE(m_clock->activeTimersDueWithin(1ms), 1);
        QVERIFY(!retry.finished());
        // Still the one failed request: the throttled call has not reached the server.
        QCOMPARE(m_api->server.count(kPlaybackPath), 1);
        m_clock->advance(1ms);
        QTRY_VERIFY(retry.finished());
        QCOMPARE(m_api->server.count(kPlaybackPath), 2);
        QVERIFY(retry.value()->has_value());
        // A success lifts the throttle, although less than five seconds have passed since it.
        QCOMPARE(m_service->throttleRemaining(kItem), 0ms);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // The name of the exception, or empty when the caller just gets no manifest.
        QTest::addColumn<QString>("raised");
        QTest::addColumn<int>("ageChecks");
        QTest::addColumn<int>("premiumEnded");
        QTest::newRow("age restricted") << 403 << "AGE_RESTRICTED" << "PlaybackAgeRestricted" << 1 << 0;
        // The account's premium has ended: said, and told to whoever keeps the account.
        QTest::newRow("premium required") << 403 << "PREMIUM_REQUIRED" << "PlaybackPremiumRequired" << 0 << 1;
        // A 403 with a code of no special meaning raises nothing, but the age callback still runs.
        QTest::newRow("other 403 re-checks maturity") << 403 << "GEO_BLOCKED" << "" << 1 << 0;
        // The code decides here, not the status: a 409 is recognised although the other special
        // refusals come with 403.
        QTest::newRow("stream limit, any status") << 409 << "STREAM_LIMIT_EXCEEDED" << "PlaybackStreamLimitExceeded" << 0 << 0;
        QTest::newRow("not found") << 404 << "NOT_FOUND" << "" << 0 << 0;
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, raised);
        QFETCH(int, ageChecks);
        QFETCH(int, premiumEnded);
        m_api->server.route(kPlaybackPath, [&](const test::RecordedRequest &) {
            // The handler reads the row's values by reference, so the request has to be over
            // before this test returns.
            return test::ScriptedResponse::withStatus(status, errorBody(code));
        });
        test::TaskProbe probe(m_service->manifest(kItem));
        QTRY_VERIFY(probe.finished());
        // The text before the first colon is the exception's name; without an error it is empty
        // and matches the rows that raise nothing.
        QCOMPARE(probe.error().section(u':', 0, 0), raised);
        if (raised.isEmpty())
            QCOMPARE(*probe.value(), std::optional<PlaybackManifest>());
        QCOMPARE(m_ageChecks, ageChecks);
        QCOMPARE(m_premiumEnded, premiumEnded);
        // Every refusal counts as a failure: the next fetch waits.
        QCOMPARE(m_service->throttleRemaining(kItem), 5000ms);
    }

    void invalidationWhileFetchingCachesNothing()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            auto response = test::ScriptedResponse::json(manifestBody(m_clock->now(), 600));
            // The answer is held back on the fake clock, which leaves room to invalidate while the
            // request is under way.
            response.delayMs = 100;
            return response;
        });
        test::TaskProbe running(m_service->manifest(kItem));
        // The request must have reached the server first, otherwise the invalidation would come
        // before the fetch and prove nothing.
        QTRY_COMPARE(m_api->server.count(kPlaybackPath), 1);
        m_service->invalidateManifests(); // signed out
        m_clock->advance(100ms); // then the answer comes
        QTRY_VERIFY(running.finished());
        QVERIFY(running.value()->has_value()); // the caller still gets its answer
        test::TaskProbe again(m_service->manifest(kItem));
        // With 600 s of validity the first answer would normally have been cached; a second
        // request shows that the invalidation prevented it.
        QTRY_COMPARE(m_api->server.count(kPlaybackPath), 2);
        // The second answer is delayed as well, so the clock has to move once more for it to
        // arrive.
        m_clock->advance(100ms);
        QTRY_VERIFY(again.finished());
    }

    void batchKeepsOnlyObjectMembers()
    {
        // An empty list is answered on the spot, without a request.
        QCOMPARE(test::runTask(m_service->batch({})).size(), 0);
        QCOMPARE(m_api->server.requests().size(), 0);

        const QJsonObject manifest = QJsonDocument::fromJson(manifestBody(m_clock->now(), 600)).object()["data"].toObject();
        // Null is dropped for b, and c is dropped although it is an object, because its variants
        // are a number and not a list. One bad member does not spoil the others.
        m_api->server.enqueue("/media/playback-batch",
                              test::ScriptedResponse::json(QJsonDocument(QJsonObject{
                                  {"data", QJsonObject{{"a", manifest}, {"b", QJsonValue::Null}, {"c", QJsonObject{{"variants", 3}}}}}}).toJson()));
        const auto answer = test::runTask(m_service->batch({"a", "b", "c"}));
        QCOMPARE(answer.keys(), QList<QString>{"a"});
        const auto sent = QJsonDocument::fromJson(m_api->server.requests().last().body).object();
        QCOMPARE(sent["ids"].toArray(), (QJsonArray{"a", "b", "c"}));
        QCOMPARE(m_api->server.requests().last().header("authorization"), "Bearer " + test::LoopbackApi::token.toUtf8());
    }

    void progressDropsTheCachedManifestEvenWhenItFails()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_clock->now(), 600));
        });
        (void)test::runTask(m_service->manifest(kItem));
        m_api->server.enqueue("/media/m%2F1/progress", test::ScriptedResponse::withStatus(500));
        // The duration goes in before the position. Both are cut to whole milliseconds, not
        // rounded: 90000999 us becomes 90000 and 12345678 us becomes 12345.
        test::runTask(m_service->postProgress(kItem, std::chrono::microseconds(90'000'999), std::chrono::microseconds(12'345'678)));
        const auto sent = QJsonDocument::fromJson(m_api->server.requests().last().body).object();
        // Comparing objects ignores the order of the keys, which is why the raw body is compared
        // as well.
        QCOMPARE(sent, (QJsonObject{{"position_ms", 12345}, {"duration_ms", 90000}}));
        // On the wire the position comes first.
        QCOMPARE(m_api->server.requests().last().body, QByteArray(R"({"position_ms":12345,"duration_ms":90000})"));
        (void)test::runTask(m_service->manifest(kItem));
        // The manifest was still valid for 600 s, so the second request comes from the progress
        // report, even though the server answered that with a 500.
        QCOMPARE(m_api->server.count(kPlaybackPath), 2);

        test::runTask(m_service->postView(kItem));
        QCOMPARE(m_api->server.requests().last().path(), "/media/m%2F1/view");
        QCOMPARE(QJsonDocument::fromJson(m_api->server.requests().last().body).object(), (QJsonObject{{"watch_time_seconds", 0}}));
    }

    void externalUrlOnlyWebAddresses_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https") << QByteArray("{\"url\":\"https://cdn.test/x.mp4?sig=1\"}") << "https://cdn.test/x.mp4?sig=1";
        // An address that is not on the web is refused even when the API itself hands it out.
        QTest::newRow("file scheme") << QByteArray("{\"url\":\"file:///etc/passwd\"}") << "";
        QTest::newRow("not a text") << QByteArray("{\"url\":5}") << "";
    }

    void externalUrlOnlyWebAddresses()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        // This answer has its url at the top level, not inside a data object as the manifest does.
        m_api->server.enqueue("/media/m%2F1/external-playback-url", test::ScriptedResponse::json(answer));
        const std::optional<QUrl> url = test::runTask(m_service->externalPlaybackUrl(kItem));
        // A missing address and an empty one both become empty text, so the rows do not tell the
        // two apart.
        QCOMPARE(url.value_or(QUrl()).toString(), expected);
    }

    void resolvesTheVariantIntoTheItem_data()
    {
        QTest::addColumn<MediaItem>("item");
        QTest::addColumn<QString>("videoUrl");
        QTest::addColumn<QString>("audioUrl");
        QTest::addColumn<qint64>("durationUs");
        const QUrl own("http://own.test/a.mp3");
        // With no source of its own the item has no duration to keep, so it ends up as 0.
        QTest::newRow("movie without a source") << itemOf(MediaKind::movie) << "http://cdn.test/m1-hd.mp4" << "" << qint64(0);
        // For a song the chosen variant takes the place of the audio and no video is set; 180 s
        // stays as 180000000 us.
        QTest::newRow("song keeps its duration")
            << itemOf(MediaKind::song, MediaSource(own, std::nullopt, 180s)) << "" << "http://cdn.test/m1-hd.mp4" << qint64(180'000'000);
        // For a movie the variant replaces the video address alone; the separate audio and the 60
        // s are kept.
        QTest::newRow("movie keeps its own audio")
            << itemOf(MediaKind::movie, MediaSource(own, QUrl("http://own.test/v.mp4"), 60s)) << "http://cdn.test/m1-hd.mp4"
            << own.toString() << qint64(60'000'000);
    }

    void resolvesTheVariantIntoTheItem()
    {
        QFETCH(MediaItem, item);
        QFETCH(QString, videoUrl);
        QFETCH(QString, audioUrl);
        QFETCH(qint64, durationUs);
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_clock->now(), 600));
        });
        const ManifestResolution resolved = test::runTask(resolveManifestSource(item, StreamQuality::hd, m_service.get()));
        // Also guards the lines below, which read the item's source without checking that there is
        // one.
        QVERIFY(resolved.manifest && resolved.variantChosen);
        QCOMPARE(resolved.item.source()->videoUrl().value_or(QUrl()).toString(), videoUrl);
        QCOMPARE(resolved.item.source()->audioUrl().value_or(QUrl()).toString(), audioUrl);
        QCOMPARE(resolved.item.source()->duration().count(), durationUs);
    }

    void resolutionGivesUpAfterThrottlePlusTwoSeconds()
    {
        // Three answers are needed: the first try and two retries by the client. Together they
        // make one failure for the service.
        m_api->server.enqueue(kPlaybackPath, test::ScriptedResponse::withStatus(503));
        m_api->server.enqueue(kPlaybackPath, test::ScriptedResponse::withStatus(503));
        m_api->server.enqueue(kPlaybackPath, test::ScriptedResponse::withStatus(503));
        test::TaskProbe failing(m_service->manifest(kItem));
        // The client retries a 503 after pauses on the clock (at most a second each, far
        // below a request's time-out); let each pass once it has begun.
        for (int pause = 0; pause < 2; ++pause) {
            // The clock may move only after the pause has been started; advancing earlier would
            // leave the new timer waiting for its full second.
            QTRY_COMPARE(m_clock->activeTimersDueWithin(1s), 1);
            m_clock->advance(1s);
        }
        QTRY_VERIFY(failing.finished());
        QCOMPARE(m_api->server.count(kPlaybackPath), 3);
        // Three of the five throttled seconds pass, leaving 2 s. Two more on top give the limit of
        // 4 s that the steps below approach.
        m_clock->advance(3s);
        // The three queued answers are used up, so the request that follows the throttle gets this
        // one and stays open. The limit is then the one way out.
        m_api->server.setDefault(test::ScriptedResponse{.hang = true});
        const MediaItem own = itemOf(MediaKind::movie, MediaSource(std::nullopt, QUrl("http://own.test/v.mp4"), 60s));
        test::TaskProbe resolving(resolveManifestSource(own, StreamQuality::hd, m_service.get()));
        m_clock->advance(3999ms);
        QVERIFY(!resolving.finished());
        QCOMPARE(m_clock->activeTimersDueWithin(1ms), 1); // the limit, due now
        m_clock->advance(1ms);
        QTRY_VERIFY(resolving.finished());
        // Giving up is no error: the manifest is missing and the item comes back with the source
        // it came with.
        QVERIFY(!resolving.value()->manifest);
        QCOMPARE(resolving.value()->item.source()->videoUrl(), QUrl("http://own.test/v.mp4"));
    }

private:
    // Declared in the order they are built, so that destruction, which runs backwards, also
    // matches cleanup().
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::LoopbackApi> m_api;
    std::unique_ptr<RemotePlaybackService> m_service;
    int m_ageChecks = 0;
    int m_premiumEnded = 0;
};

QTEST_MAIN(RemotePlaybackServiceTest)
#include "tst_remote_playback_service.moc"
