// The player deep link: writing the player's item into a page address, and reading an
// item back from the items seen, the catalogue or the detail service.
#include "RunTask.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/playback/PlayerLocation.h"

#include <QTest>
#include <QUrlQuery>

using namespace zel;

namespace {

// The id doubles as the title, so an id is all that tells these items apart.
MediaItem itemOf(const QString &id, MediaKind kind, bool podcastEpisode = false)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = kind, .isPodcastEpisode = podcastEpisode});
}

}

class PlayerLocationTest : public QObject {
    Q_OBJECT
private slots:
    void writesThePlayerIntoTheAddress_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<std::optional<MediaItem>>("item");
        QTest::addColumn<QString>("expected");
        // The old t=30 is dropped along with the change of item, while tab=1 stays. A podcast item
        // flagged as an episode is written as podcast_episode, not podcast.
        QTest::newRow("podcast episode") << "/home?tab=1&t=30" << std::optional(itemOf("e7", MediaKind::podcast, true))
                                         << "/home?tab=1&player=e7&kind=podcast_episode";
        // With no item, both player and kind are taken out and the unrelated tab parameter is left
        // alone.
        QTest::newRow("no item") << "/home?tab=1&player=x&kind=song" << std::optional<MediaItem>() << "/home?tab=1";
        // Once its sole parameter is gone, the address loses its question mark too.
        QTest::newRow("only a start time") << "/home?t=30" << std::optional<MediaItem>() << "/home";
        // A bare & or = in the id would split the query into other parameters, so they must come
        // out as %26 and %3D.
        QTest::newRow("an id that needs encoding")
            << "/explore" << std::optional(itemOf("a&b=c", MediaKind::movie)) << "/explore?player=a%26b%3Dc&kind=movie";
    }

    void writesThePlayerIntoTheAddress()
    {
        QFETCH(QString, location);
        QFETCH(std::optional<MediaItem>, item);
        QFETCH(QString, expected);
        // FullyEncoded keeps %26 and %3D as they are in the compared text.
        QCOMPARE(playerLocation(QUrl(location), item).toString(QUrl::FullyEncoded), expected);
    }

    void resolvesFromWhatFitsTheKind()
    {
        // The resolver is not handed these items; it finds them through the shared registry, so
        // they must be registered before resolve() runs.
        mediaItemRegistry().registerItem(itemOf("pod-1", MediaKind::podcast));
        mediaItemRegistry().registerItem(itemOf("ep-1", MediaKind::podcast, true));
        QStringList fetched;
        // Each call leaves "kind:id" in fetched, which shows when the registry was not enough. The
        // answer is a podcast whatever kind was asked.
        PlayerDeepLinkResolver resolver([&fetched](QString id, QString kind) -> QCoro::Task<std::optional<MediaItem>> {
            fetched << kind + ":" + id;
            co_return itemOf(id, MediaKind::podcast);
        });
        QCOMPARE(test::runTask(resolver.resolve("pod-1", "podcast"))->id(), QStringLiteral("pod-1"));
        QVERIFY(fetched.isEmpty());
        // An episode asked as a podcast is the podcast's bundle instead.
        QVERIFY(test::runTask(resolver.resolve("ep-1", "podcast")).has_value());
        QCOMPARE(fetched, QStringList{"podcast:ep-1"});
        // A series that is not registered resolves to nothing, and the count staying at 1 shows
        // that the fetch was not tried for it.
        QVERIFY(!test::runTask(resolver.resolve("unknown", "series")).has_value());
        QCOMPARE(fetched.size(), 1);
    }
};

QTEST_MAIN(PlayerLocationTest)
#include "tst_player_location.moc"
