#include "CatalogueFixtures.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/models/HomeFeed.h"
#include "core/sync/ConnectivityStatus.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "features/home/data/RemoteHomeRepository.h"
#include "FakeClock.h"
#include "LoopbackApi.h"
#include "ManualConnectivity.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QTest>
#include <functional>
#include <type_traits>

using namespace zel;
using namespace zel::test;

namespace {

// Whether the member pointer names an operation the remote repository declares itself:
// one it inherits unchanged from its built-in base names the base.
template<typename Remote, typename Class, typename Type>
constexpr bool declaredBy(Type Class::*)
{
    return std::is_same_v<Class, Remote>;
}

// Whether an answer holds anything to show.
template<typename T>
bool holds(const T &)
{
    return true;
}
template<typename T>
bool holds(const QList<T> &list)
{
    return !list.isEmpty();
}
template<typename T>
bool holds(const std::optional<T> &value)
{
    return value && holds(*value);
}
bool holds(const HomeFeed &feed)
{
    return !feed.sliders().isEmpty() || !feed.sections().isEmpty() || !feed.history().isEmpty()
           || !feed.featured().isEmpty() || !feed.trending().isEmpty();
}
bool holds(const SearchResultsPage &page) { return !page.items.isEmpty(); }
bool holds(const ArtistCatalogPage &page) { return !page.items.isEmpty(); }

// Whether a fetch answered with anything; a failure answers nothing.
template<typename T>
bool answers(QCoro::Task<T> task)
{
    try {
        return holds(runTask(std::move(task)));
    } catch (const std::exception &) {
        return false;
    }
}

struct Operation {
    QString name;
    bool overridden = false;
    std::function<bool()> answered;
};

#define ZEL_FETCH(Remote, repository, operation, ...)                                                                 \
    Operation{QStringLiteral(#Remote "::" #operation), declaredBy<Remote>(&Remote::operation),                         \
              [&] { return answers(repository.operation(__VA_ARGS__)); }}
#define ZEL_PEEK(Remote, repository, operation, ...)                                                                  \
    Operation{QStringLiteral(#Remote "::" #operation), declaredBy<Remote>(&Remote::operation),                         \
              [&] { return holds(repository.operation(__VA_ARGS__)); }}

// The process services the repositories read, the test's own while it lives.
struct ServiceFixture {
    ScopedStores stores;
    FakeClock clock;
    LoopbackApi api;
    AppCache cache;
    ValueNotifier<QString> profile{QStringLiteral("p1")};
    ManualConnectivityPort port;
    ConnectivityStatus connectivity{port};

    ServiceFixture()
    {
        setAppCache(&cache);
        setActiveProfileIdNotifier(&profile);
        setDemoConnectivity(&connectivity);
        connectivity.attach();
    }
    ~ServiceFixture()
    {
        setDemoConnectivity(nullptr);
        setActiveProfileIdNotifier(nullptr);
        setAppCache(nullptr);
    }
};

}

// The service's repositories extend the built-in catalogue's, which answer every call
// from the sample titles. A service session must never see those: every operation is
// the service's own and answers only what the service said.
class RemoteRepositoriesTest : public QObject {
    Q_OBJECT

private slots:
    void everyOperationIsTheServices()
    {
        ServiceFixture f;
        LoopbackApi &api = f.api;
        // A service that knows none of the sample titles and has nothing to list: each
        // operation of its own fails or answers empty, and the sample ids asked for below
        // show any answer that comes from the built-in catalogue.
        api.server.setDefault(ScriptedResponse::withStatus(404, R"({"error":"not found"})"));

        const RemoteDetailRepository details(api.client);
        const RemoteHomeRepository home(api.client);
        const RemoteExploreRepository explore(api.client);
        const RemoteSuggestRepository suggest(api.client);
        const RemoteSearchResultsRepository search(api.client);
        const RemoteSearchFacetsRepository facets(api.client);
        const MediaItem song = minimalItem(QStringLiteral("sg2"), MediaKind::song);
        const MediaItem movie = minimalItem(QStringLiteral("mv3"), MediaKind::movie);
        const MediaItem artist = minimalItem(QStringLiteral("ar1"), MediaKind::artist);
        ExploreResultsFilter query;
        query.q = QStringLiteral("tide");
        using Details = RemoteDetailRepository;

        const QList<Operation> operations{
            ZEL_FETCH(Details, details, fetchAlbumBundle, QStringLiteral("al1")),
            ZEL_PEEK(Details, details, peekAlbumBundle, QStringLiteral("al1")),
            ZEL_FETCH(Details, details, fetchTrackBundle, QStringLiteral("sg2")),
            ZEL_PEEK(Details, details, peekTrackBundle, QStringLiteral("sg2")),
            ZEL_FETCH(Details, details, fetchAlbumTracklistForTrack, QStringLiteral("al1")),
            ZEL_PEEK(Details, details, peekAlbumTracklistForTrack, QStringLiteral("al1")),
            ZEL_FETCH(Details, details, fetchArtistBundle, QStringLiteral("ar1")),
            ZEL_PEEK(Details, details, peekArtistBundle, QStringLiteral("ar1")),
            ZEL_FETCH(Details, details, fetchSeriesBundle, QStringLiteral("sr1")),
            ZEL_PEEK(Details, details, peekSeriesBundle, QStringLiteral("sr1")),
            ZEL_FETCH(Details, details, fetchMovie, QStringLiteral("mv3")),
            ZEL_PEEK(Details, details, peekMovie, QStringLiteral("mv3")),
            ZEL_FETCH(Details, details, fetchPodcastBundle, QStringLiteral("pc1")),
            ZEL_PEEK(Details, details, peekPodcastBundle, QStringLiteral("pc1")),
            ZEL_FETCH(Details, details, fetchAudioRelated, song),
            ZEL_PEEK(Details, details, peekAudioRelated, song.id()),
            ZEL_FETCH(Details, details, fetchAudioFansAlsoLike, song),
            ZEL_PEEK(Details, details, peekAudioFansAlsoLike, song.id()),
            ZEL_FETCH(Details, details, fetchVideoRelated, movie),
            ZEL_PEEK(Details, details, peekVideoRelated, movie.id()),
            ZEL_FETCH(Details, details, fetchRelatedArtists, artist),
            ZEL_PEEK(Details, details, peekRelatedArtists, artist.id()),
            ZEL_FETCH(Details, details, fetchArtistCatalog, artist.id(), 1, ArtistCatalogPage::kDefaultPageSize,
                      ArtistCatalogSort::popular, ArtistCatalogType::all),
            ZEL_FETCH(RemoteHomeRepository, home, fetchHomeFeedRaw),
            ZEL_FETCH(RemoteHomeRepository, home, fetchHomeFeed, true),
            ZEL_FETCH(RemoteExploreRepository, explore, fetchRails, true),
            ZEL_FETCH(RemoteSuggestRepository, suggest, suggest, QStringLiteral("tide")),
            ZEL_FETCH(RemoteSearchResultsRepository, search, search, query, 1, 20),
            ZEL_FETCH(RemoteSearchFacetsRepository, facets, fetch, QStringLiteral("tracks")),
        };
        // Nothing to answer, but the built-in one would drop the service's rails.
        QVERIFY2(declaredBy<RemoteExploreRepository>(&RemoteExploreRepository::invalidateAll),
                 "RemoteExploreRepository::invalidateAll is the built-in one");

        QStringList inherited;
        QStringList sampleAnswers;
        for (const Operation &operation : operations) {
            if (!operation.overridden)
                inherited << operation.name;
            if (operation.answered())
                sampleAnswers << operation.name;
        }
        QVERIFY2(inherited.isEmpty(), qPrintable("built-in, not the service's: " + inherited.join(u", ")));
        QVERIFY2(sampleAnswers.isEmpty(), qPrintable("answered what the service never said: " + sampleAnswers.join(u", ")));
        // Asked for sample titles, the service was asked and the built-in catalogue was not.
        QVERIFY(!api.server.requests().isEmpty());

    }
};

QTEST_MAIN(RemoteRepositoriesTest)
#include "tst_remote_repositories.moc"
