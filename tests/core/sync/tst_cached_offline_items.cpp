/*
 * Checks which items cachedOfflineItems picks out of the details cache, and in what order. Each
 * test puts pages under keys made of a kind and an id, some with a viewer scope and a bar in
 * front, then compares the ids that come back. The order of the put calls matters, because the
 * expected lists run from the oldest entry to the newest.
 */
#include "CatalogueFixtures.h"
#include "core/sync/CachedOfflineItems.h"
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/TrackBundle.h"

#include <QTest>

using namespace zel;
using test::minimalItem;

class CachedOfflineItemsTest : public QObject {
    Q_OBJECT
private slots:
    void oneMainItemPerIdLeastRecentlyUsedFirst()
    {
        AppCache cache;
        cache.details().put(QStringLiteral("album:al1"),
                            AlbumBundle{minimalItem(QStringLiteral("al1"), MediaKind::album), {}, std::nullopt});
        cache.details().put(QStringLiteral("track:x"), TrackBundle{minimalItem(QStringLiteral("x")), {}, {}, {}, std::nullopt});
        // This page holds a list of related items and has no main item, so r must not appear in
        // the result.
        cache.details().put(QStringLiteral("videoRelated:m"), QList<MediaItem>{minimalItem(QStringLiteral("r"))});
        // Has the same id as the track above. The entry met first wins, so x comes back once, as a
        // song.
        cache.details().put(QStringLiteral("movie:x"), minimalItem(QStringLiteral("x"), MediaKind::movie));
        cache.details().put(QStringLiteral("movie:m"), minimalItem(QStringLiteral("m"), MediaKind::movie));
        QStringList ids;
        // The kind is joined to the id to show which of the two x entries was kept.
        for (const MediaItem &item : cachedOfflineItems(cache))
            ids << item.id() + QLatin1Char(':') + mediaKindName(item.kind());
        QCOMPARE(ids, (QStringList{QStringLiteral("al1:album"), QStringLiteral("x:song"), QStringLiteral("m:movie")}));
    }

    // Pages the service cached for another account or profile are not this viewer's.
    void aViewerScopeKeepsItsOwnAndUnscopedPages()
    {
        AppCache cache;
        cache.details().put(QStringLiteral("u1:p:p1|movie:mine"), minimalItem(QStringLiteral("mine"), MediaKind::movie));
        cache.details().put(QStringLiteral("u1:p:p2|movie:kids"), minimalItem(QStringLiteral("kids"), MediaKind::movie));
        // The profile id is p1 again but the account differs, so matching on the profile alone
        // would wrongly let this page through.
        cache.details().put(QStringLiteral("u2:f:p1|movie:theirs"), minimalItem(QStringLiteral("theirs"), MediaKind::movie));
        // A key without a bar belongs to no viewer and is expected under both scopes below.
        cache.details().put(QStringLiteral("track:built-in"), TrackBundle{minimalItem(QStringLiteral("built-in")), {}, {}, {}, std::nullopt});
        const auto idsFor = [&cache](const std::optional<QString> &scope) {
            QStringList ids;
            for (const MediaItem &item : cachedOfflineItems(cache, scope))
                ids << item.id();
            return ids;
        };
        QCOMPARE(idsFor(QStringLiteral("u1:p:p1")), (QStringList{QStringLiteral("mine"), QStringLiteral("built-in")}));
        QCOMPARE(idsFor(QStringLiteral("u1:p:p2")), (QStringList{QStringLiteral("kids"), QStringLiteral("built-in")}));
        // Without a scope nothing is filtered out, so all four pages count.
        QCOMPARE(idsFor(std::nullopt).size(), 4);
    }
};

QTEST_GUILESS_MAIN(CachedOfflineItemsTest)
#include "tst_cached_offline_items.moc"
