// The lookups that fall back on the built-in sample catalogue resolve a sample id in
// sample mode only: in a service session the player's start, the radio, the queue
// restore, the watch history, episodes and player deep links know the service's ids alone.
#include "DemoLookup.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/CatalogueMode.h"
#include "core/history/WatchHistoryStore.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/PlayerLocation.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "core/playback/series/SeriesNavigation.h"

#include <QTest>
#include <algorithm>

using namespace zel;

namespace {

using Lookup = std::function<bool(const QString &id)>;

// Reads the id from the sample data instead of spelling it out, so the "episode" row follows the
// catalogue. The first series needs at least one season with one episode.
QString firstSampleEpisodeId()
{
    return test::valueAt(demoSeriesDetails(), QStringLiteral("sr1")).seasons().constFirst().episodes().constFirst().id();
}

}

// Lets QTest keep a std::function in a data column. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Lookup)

class CatalogueModeTest : public QObject {
    Q_OBJECT
private slots:
    // Mode and registry are process-wide. A failed check returns from its test at once, so they
    // are reset here, where it happens in either case.
    void cleanup()
    {
        setCatalogueMode(CatalogueMode::service);
        setMediaItemRegistry(nullptr);
    }

    void sampleIdsResolveInSampleModeOnly_data()
    {
        QTest::addColumn<Lookup>("resolves");
        QTest::addColumn<QString>("id");
        // Each lookup builds the object it asks inside the lambda, so it works under the mode in
        // force at the call and keeps nothing from the call before.
        QTest::newRow("playback catalogue by id") << Lookup([](const QString &id) {
            return PlaybackDefaults().catalogById().contains(id);
        }) << "mv1";
        QTest::newRow("radio candidates") << Lookup([](const QString &id) {
            const QList<MediaItem> items = PlaybackDefaults().catalogItems();
            return std::any_of(items.cbegin(), items.cend(), [&](const MediaItem &item) { return item.id() == id; });
        }) << "mv3";
        QTest::newRow("watch history") << Lookup([](const QString &id) {
            test::ScopedStores stores;
            return WatchHistoryStore(stores.preferences).resolveHistoryItem(id).has_value();
        }) << "mv1";
        QTest::newRow("episode") << Lookup([](const QString &id) {
            return locateEpisode(id).has_value();
        }) << firstSampleEpisodeId();
        QTest::newRow("player deep link") << Lookup([](const QString &id) {
            return test::runTask(PlayerDeepLinkResolver().resolve(id, QStringLiteral("movie"))).has_value();
        }) << "mv1";
    }

    void sampleIdsResolveInSampleModeOnly()
    {
        QFETCH(Lookup, resolves);
        QFETCH(QString, id);
        // With an empty registry installed, no id can be resolved from items registered earlier,
        // and the mode alone decides the result.
        MediaItemRegistry empty;
        setMediaItemRegistry(&empty);
        setCatalogueMode(CatalogueMode::sample);
        // Sample mode comes first to prove that the id is a real one. Without this, a misspelt id
        // would pass the service check below.
        QVERIFY(resolves(id));
        setCatalogueMode(CatalogueMode::service);
        QVERIFY(!resolves(id));
    }

    // A service session's player starts with nothing; sample mode's with the sample
    // home feed's history, its first item current.
    void thePlayerStartsEmptyInAServiceSession()
    {
        // Each call builds a new environment and controller, so the second start sees nothing of
        // the first. An empty queue gives an empty string; the check is needed before current() is
        // asked for.
        const auto start = [] {
            test::PlaybackEnvironment environment;
            PlaybackController controller(PlaybackController::Setup{.engine = std::make_unique<SimulatedEngine>()});
            return controller.queue().hasCurrent() ? controller.queue().current().id() : QString();
        };
        // No mode is set first: this relies on service mode, which cleanup() restores after each
        // test.
        QCOMPARE(start(), QString());
        setCatalogueMode(CatalogueMode::sample);
        QCOMPARE(start(), demoHomeFeed().history().constFirst().item().id());
    }
};

QTEST_GUILESS_MAIN(CatalogueModeTest)
#include "tst_catalogue_mode.moc"
