/*
 * Checks that favourites, watch lists, playlists and remote playlist ids written for two profiles
 * come back when every service is rebuilt on the same JSON file. The first half fills a store
 * through the services, flushes it and lets it all go out of scope; the second opens a new store
 * on that path and reads back. Both halves share the temporary file and one active profile
 * notifier, whose changes make a hydrated playlist service swap its playlists.
 */
#include "core/data/ActiveProfile.h"
#include "core/library/FavoritesService.h"
#include "core/library/WatchlistService.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistIdMap.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;

namespace {

// Flattens each playlist to one string, so a single list comparison covers ids, names, item order
// and playlist order: pl1 named Road holding mv1 becomes pl1:Road=mv1.
QStringList playlistSummary(const PlaylistService &service)
{
    QStringList summary;
    for (const Playlist &playlist : service.playlists())
        summary << playlist.id() + QLatin1Char(':') + playlist.name() + QLatin1Char('=') + playlist.itemIds().join(QLatin1Char(','));
    return summary;
}

}

class LibraryPersistenceTest : public QObject {
    Q_OBJECT
private slots:
    void eachProfilesLibrarySurvivesARestart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        ValueNotifier<QString> activeProfile(QStringLiteral("p1"));
        setActiveProfileIdNotifier(&activeProfile);

        {
            JsonFileKeyValueStore store(path);
            FavoritesService likes(store);
            WatchlistService watchlist(store);
            likes.add(QStringLiteral("p1"), QStringLiteral("sg1"));
            likes.add(QStringLiteral("p1"), FavoritesService::followId(QStringLiteral("ar1")));
            likes.add(QStringLiteral("p2"), QStringLiteral("al2"));
            watchlist.add(QStringLiteral("p1"), QStringLiteral("sr2"));
            watchlist.add(QStringLiteral("p2"), QStringLiteral("mv3"));
            watchlist.add(QStringLiteral("p2"), QStringLiteral("mv1"));
            // Leaves p2 with mv1 alone, so the reload must reflect a removal as well as additions.
            watchlist.remove(QStringLiteral("p2"), QStringLiteral("mv3"));

            PlaylistService playlists;
            playlists.hydrate(store, QStringLiteral("p1"));
            const Playlist road = playlists.create(QStringLiteral("Road"));
            playlists.addItem(road.id(), QStringLiteral("mv1"));
            // Attached after the create and addItem above, so the count of 1 covers the profile
            // switch alone.
            QSignalSpy switched(&playlists, &ChangeNotifier::changed);
            activeProfile.setValue(QStringLiteral("p2"));
            QCOMPARE(switched.count(), 1);
            QVERIFY(playlists.playlists().isEmpty());
            playlists.addItem(playlists.create(QStringLiteral("Gym")).id(), QStringLiteral("sg3"));

            RemotePlaylistIdMap ids(store);
            // Both profiles use the local id pl1, so the map has to keep them apart by profile.
            ids.set(QStringLiteral("p1"), QStringLiteral("pl1"), QStringLiteral("srv-1"));
            ids.set(QStringLiteral("p2"), QStringLiteral("pl1"), QStringLiteral("srv-2"));
            QVERIFY(store.flush());
        }

        JsonFileKeyValueStore store(path);
        QCOMPARE(FavoritesService(store).ids(QStringLiteral("p1")), (QStringList{"sg1", "artist:ar1"}));
        QCOMPARE(FavoritesService(store).ids(QStringLiteral("p2")), QStringList{"al2"});
        QCOMPARE(WatchlistService(store).ids(QStringLiteral("p1")), QStringList{"sr2"});
        QCOMPARE(WatchlistService(store).ids(QStringLiteral("p2")), QStringList{"mv1"});

        // The notifier still holds p2 from the first half; going back to p1 makes the later switch
        // to p2 a real change that signals once.
        activeProfile.setValue(QStringLiteral("p1"));
        PlaylistService playlists;
        playlists.hydrate(store, QStringLiteral("p1"));
        QCOMPARE(playlistSummary(playlists), QStringList{"pl1:Road=mv1"});
        QSignalSpy switched(&playlists, &ChangeNotifier::changed);
        activeProfile.setValue(QStringLiteral("p2"));
        QCOMPARE(switched.count(), 1);
        QCOMPARE(playlistSummary(playlists), QStringList{"pl1:Gym=sg3"});
        // Numbering carries on from the reloaded playlists: p2 already has pl1, so the next is
        // pl2.
        QCOMPARE(playlists.create(QStringLiteral("Rain")).id(), QStringLiteral("pl2"));

        RemotePlaylistIdMap ids(store);
        QCOMPARE(ids.get(QStringLiteral("p1"), QStringLiteral("pl1")), std::optional<QString>(QStringLiteral("srv-1")));
        QCOMPARE(ids.mappedRemoteIds(QStringLiteral("p2")), QSet<QString>{QStringLiteral("srv-2")});
        setActiveProfileIdNotifier(nullptr);
    }
};

QTEST_GUILESS_MAIN(LibraryPersistenceTest)
#include "tst_library_persistence.moc"
