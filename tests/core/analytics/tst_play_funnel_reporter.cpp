/*
 * Tests how playback phases become play_requested and playback_failed events. A fake controller
 * stores a phase and signals the change; the reporter reads the phase back and reports only
 * requests and errors it has not met before. What it has met is remembered even when analytics is
 * absent, so nothing is reported late.
 */
#include "CatalogueFixtures.h"
#include "FakeClock.h"
#include "RecordingAnalytics.h"
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/PlayFunnelReporter.h"
#include "core/analytics/PlaybackPhaseSource.h"

#include <QTest>

using namespace zel;

namespace {

// The playback controller as the funnel sees it: a phase and a change signal.
class FakePhaseSource final : public QObject, public PlaybackPhaseSource {
    Q_OBJECT
public:
    PlaybackPhase playbackPhase() const override { return phase; }
    // Passing the context to connect() ties the connection to that object's lifetime, so the
    // listener is not called after the context is destroyed.
    void listen(QObject *context, std::function<void()> listener) override
    {
        connect(this, &FakePhaseSource::changed, context, std::move(listener));
    }
    void set(PlaybackPhase next)
    {
        // Stored before the signal, because listeners get no argument and read the new phase
        // through playbackPhase().
        phase = std::move(next);
        emit changed();
    }

    // Public so that a test can also place a phase without emitting a change.
    PlaybackPhase phase = PlaybackIdle{};

signals:
    void changed();
};

PlaybackRequested requested(int id, const MediaItem &item) { return PlaybackRequested{PlayRequest{id, item}}; }
PlaybackPreparing preparing(int id, const MediaItem &item) { return PlaybackPreparing{PlayRequest{id, item}}; }

struct FunnelFixture {
    test::FakeClock clock;
    test::RecordingAnalyticsGateway gateway;
    std::unique_ptr<AnalyticsService> service = AnalyticsService::init(true, gateway);
    // Lets a test hide the service and bring it back midway; the reporter's lambda looks at it on
    // each call.
    bool analyticsPresent = true;
    // Declared before the reporter, which is given it at construction, and so destroyed after it.
    FakePhaseSource controller;
    PlayFunnelReporter reporter{controller, [this] { return analyticsPresent ? service.get() : nullptr; }};

    QStringList events() const
    {
        QStringList out;
        for (const auto &call : gateway.sink->calls) {
            if (call.what != QLatin1String("event"))
                continue;
            // Builds name, first item id and content type, then the code if there is one, for
            // example "playback_failed s1 song decode".
            QString line = call.name + QLatin1Char(' ') + (call.items.isEmpty() ? QString() : call.items.constFirst().itemId) + QLatin1Char(' ')
                + call.parameter(QStringLiteral("content_type")).toString();
            if (call.parameter(QStringLiteral("code")).isValid())
                line += QLatin1Char(' ') + call.parameter(QStringLiteral("code")).toString();
            out << line;
        }
        return out;
    }
};

}

class PlayFunnelReporterTest : public QObject {
    Q_OBJECT
private slots:
    void reportsEachNewRequestOnce()
    {
        FunnelFixture f;
        const MediaItem movie = test::minimalItem(QStringLiteral("m1"), MediaKind::movie);
        f.reporter.attach();
        // A second attach() must not lead to doubled events.
        f.reporter.attach();
        f.controller.set(requested(1, movie));
        f.controller.set(preparing(1, movie));
        f.controller.set(PlaybackPlaying{});
        f.controller.set(requested(1, movie)); // re-announced
        f.controller.set(requested(2, movie)); // a new request for the same item
        // The request id decides, not the item: id 1 is reported once, even when announced again
        // after playing, and id 2 is reported for the same movie.
        QCOMPARE(f.events(), QStringList({"play_requested m1 movie", "play_requested m1 movie"}));
    }

    void reportsEachNewErrorOnceAndNoNotices()
    {
        FunnelFixture f;
        const MediaItem song = test::minimalItem(QStringLiteral("s1"), MediaKind::song);
        // Held before the funnel was attached: not reported.
        f.controller.phase = PlaybackFailed{song, PlaybackErrorCode::network, 3};
        f.reporter.attach();
        // The same failure that was in place at attach() is announced now, but it already counts
        // as seen.
        f.controller.set(PlaybackFailed{song, PlaybackErrorCode::network, 3});
        f.controller.set(PlaybackFailed{song, PlaybackErrorCode::decode, 4});
        f.controller.set(PlaybackFailed{song, PlaybackErrorCode::decode, 4});
        // A failure without an error code is only a notice, so it is skipped even though its
        // number is new.
        f.controller.set(PlaybackFailed{song, std::nullopt, 5});
        f.controller.set(PlaybackFailed{song, PlaybackErrorCode::http4xx, 6});
        // Only numbers 4 and 6 remain: 3 was there at the start, the second 4 is a repeat, and 5
        // has no code.
        QCOMPARE(f.events(), QStringList({"playback_failed s1 song decode", "playback_failed s1 song http_4xx"}));
    }

    void remembersRequestsWhileAnalyticsIsAbsent()
    {
        FunnelFixture f;
        const MediaItem movie = test::minimalItem(QStringLiteral("m1"), MediaKind::movie);
        f.reporter.attach();
        f.analyticsPresent = false;
        f.controller.set(requested(1, movie));
        f.analyticsPresent = true;
        f.controller.set(requested(1, movie));
        // Request 1 was noted while the service was hidden, so announcing it again is no new
        // request. AnalyticsIdentity behaves the other way and sends its values once a service
        // exists.
        QVERIFY(f.events().isEmpty());
    }
};

QTEST_MAIN(PlayFunnelReporterTest)
#include "tst_play_funnel_reporter.moc"
