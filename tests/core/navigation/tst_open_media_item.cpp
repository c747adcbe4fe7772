/*
 * Tests what opening a media item does: an ordinary item sends the router to its detail page,
 * while a podcast episode is handed to the play entry and the page stays. Either way an item with
 * an unknown id ends up in the registry. The registry and the play entry are set globally, so they
 * are set up and cleared around each test.
 */
#include "app/routing/AppRouter.h"
#include "CatalogueFixtures.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/navigation/OpenMediaItem.h"
#include "platform/router/RouterView.h"

#include <QTest>

using namespace zel;

class OpenMediaItemTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setMediaItemRegistry(&m_registry); }
    void cleanup()
    {
        setMediaItemRegistry(nullptr);
        // The episode test installs a lambda that refers to its local variables. A failed check
        // returns early from that test, so the entry is cleared here as well.
        setGatedPlayEntry({});
        m_registry = {};
    }

    void detailLocations_data()
    {
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("location");
        QTest::newRow("song opens its track page") << MediaKind::song << "s1" << "/track/s1";
        QTest::newRow("album") << MediaKind::album << "al1" << "/album/al1";
        QTest::newRow("movie") << MediaKind::movie << "m1" << "/movie/m1";
        QTest::newRow("series") << MediaKind::series << "se1" << "/series/se1";
        QTest::newRow("podcast") << MediaKind::podcast << "p1" << "/podcast/p1";
        QTest::newRow("artist") << MediaKind::artist << "ar1" << "/artist/ar1";
        // The slash, question mark and hash are percent-encoded; left as they are, they would
        // split the path or start a query or fragment.
        QTest::newRow("id stays one segment") << MediaKind::movie << "a/b?c#d" << "/movie/a%2Fb%3Fc%23d";
    }

    void detailLocations()
    {
        QFETCH(MediaKind, kind);
        QFETCH(QString, id);
        QFETCH(QString, location);
        QCOMPARE(mediaDetailLocationFor(kind, id), location);
    }

    void openingGoesToTheDetailPageAndRegistersNewItems()
    {
        auto router = createAppRouter();
        QWidget window;
        // The window owns the view and is declared after the router, so the view is deleted before
        // the router it was built on.
        auto *view = new RouterView(*router, &window);
        const MediaItem known = test::minimalItem("ar1", MediaKind::artist);
        m_registry.registerItem(known);
        const MediaItem sameId(MediaItem::Fields{.id = "ar1", .title = "Other", .kind = MediaKind::artist});

        openMediaItem(view->currentPage(), sameId);
        QCOMPARE(router->location(), QStringLiteral("/artist/ar1"));
        // The id was known already, so the registered item stays and the title "Other" does not
        // replace it.
        QCOMPARE(m_registry.lookup("ar1")->title(), known.title());

        openMediaItem(view->currentPage(), test::minimalItem("x/1", MediaKind::movie));
        QCOMPARE(router->location(), QStringLiteral("/movie/x%2F1"));
        // The route hands the id back decoded, so a page can look it up as it was registered.
        QCOMPARE(router->state().pathParameter("id"), QStringLiteral("x/1"));
        QVERIFY(m_registry.lookup("x/1"));
    }

    void episodesPlayWithoutMoving()
    {
        auto router = createAppRouter();
        RouterView view(*router);
        QList<QList<MediaItem>> played;
        setGatedPlayEntry([&](QWidget *, const QList<MediaItem> &items, const GatedPlayOptions &) { played.append(items); });
        MediaItem::Fields fields = test::minimalItem("ep1", MediaKind::podcast).fields();
        // The flag alone makes the difference: a podcast without it has a detail page.
        fields.isPodcastEpisode = true;
        const MediaItem episode(fields);

        openMediaItem(view.currentPage(), episode);
        QCOMPARE(played.size(), 1);
        QCOMPARE(played[0], QList<MediaItem>{episode});
        QCOMPARE(router->location(), QStringLiteral("/"));
        QVERIFY(m_registry.lookup("ep1"));

        // Without a play entry nothing plays and nothing moves.
        setGatedPlayEntry({});
        openMediaItem(view.currentPage(), episode);
        QCOMPARE(router->location(), QStringLiteral("/"));
    }

private:
    MediaItemRegistry m_registry;
};

// Needs the full QApplication, because these tests create widgets.
QTEST_MAIN(OpenMediaItemTest)
#include "tst_open_media_item.moc"
