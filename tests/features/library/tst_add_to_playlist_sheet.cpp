/*
 * Drives the add-to-playlist sheet, and the name sheet it opens, with simulated clicks and key
 * presses over a small window. A test builds a Fixture, which installs a fresh playlist service
 * and an active profile through global setters, starts a sheet as a task, and acts on the top
 * overlay entry. It then waits for that task before reading the playlists and the toast. The
 * click, key or dismissal that ends the sheet must come before the wait, or the wait would not
 * return. The last test adds a Server, so that the same click also sends requests to a loopback
 * API.
 */
#include "CatalogueFixtures.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/storage/KeyValueStore.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistIdMap.h"
#include "features/library/data/RemotePlaylistService.h"
#include "features/library/widgets/AddToPlaylistSheet.h"
#include "features/library/widgets/PlaylistNameSheet.h"
#include "LoopbackApi.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "ScopedLanguage.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

using namespace zel;

namespace {

// A window with its own playlist service, hydrated for profile p1, in a language.
struct Fixture {
    // Members are built in this order, so the language is chosen before the service and the window
    // exist, and it is the last member to be destroyed.
    test::ScopedLanguage language;
    ValueNotifier<QString> activeProfile{QStringLiteral("p1")};
    // Declared before playlists, so the store handed to hydrate() is destroyed after the service
    // that was given it.
    MemoryKeyValueStore preferences;
    PlaylistService playlists;
    QWidget root;
    MediaItem item = test::minimalItem(QStringLiteral("mv1"), MediaKind::movie);

    // Everything a sheet looks up is installed before the window is shown, so a test can open a
    // sheet as its first step.
    explicit Fixture(const QString &languageCode = QStringLiteral("en")) : language(languageCode)
    {
        // These setters receive the addresses of members, which is why the destructor has to clear
        // them.
        setActiveProfileIdNotifier(&activeProfile);
        setDemoPlaylistService(&playlists);
        // The store is still empty here, so a test starts with no playlists. Ids then count up
        // from pl1, which the expected values below rely on.
        playlists.hydrate(preferences, QStringLiteral("p1"));
        // The height matters: the list test expects 40% of these 700 pixels.
        root.resize(800, 700);
        root.show();
        QApplication::setActiveWindow(&root);
        QVERIFY(QTest::qWaitForWindowActive(&root));
    }
    // The body runs before the members are destroyed, so the global pointers are cleared while the
    // service and notifier they point to still exist.
    ~Fixture()
    {
        setDemoPlaylistService(nullptr);
        setActiveProfileIdNotifier(nullptr);
    }

    // The result of existing() is dereferenced directly, so use this after a sheet has been shown
    // on root.
    GlassOverlayEntry *top() const { return GlassOverlayHost::existing(&root)->top(); }
    // Counts stacked entries: 1 for the playlist sheet, 2 with the name sheet above it, 0 once the
    // sheets have closed.
    int openOverlays() const { return int(GlassOverlayHost::existing(&root)->entries().size()); }
    // Looks inside the top entry alone, so call it while the playlist sheet is uppermost. With the
    // name sheet above, these tiles would not be found.
    QList<PickerCheckTile *> rows() const { return top()->findChildren<PickerCheckTile *>(); }
    QWidget *newPlaylistTile() const
    {
        return top()->findChild<QWidget *>(QLatin1String(AddToPlaylistSheet::newPlaylistName));
    }
    // Gives an empty string when no toast is showing, so a missing toast fails the comparison
    // instead of dereferencing null.
    QString toast() const
    {
        const GlassToast *shown = GlassToast::current(&root);
        return shown ? shown->message() : QString();
    }
    // The playlist must exist, since the result of byId() is dereferenced without a check.
    QStringList itemsOf(const QString &playlistId) const { return playlists.byId(playlistId)->itemIds(); }
};

// Gathers label texts from the whole subtree, so a test can ask whether a text is present without
// knowing which label carries it.
QStringList texts(const QWidget *root)
{
    QStringList out;
    for (const GlassLabel *label : root->findChildren<GlassLabel *>())
        out << label->text();
    return out;
}

// The remote playlist service over a loopback server, with its own id map.
struct Server {
    // Order counts here: remote is built from api.client and ids from preferences, so the source
    // of each comes first.
    test::LoopbackApi api;
    RemotePlaylistService remote{api.client};
    MemoryKeyValueStore preferences;
    RemotePlaylistIdMap ids{preferences};

    // Installing both is what gives the sheet a server to copy to; the other tests in this class
    // run without them.
    Server()
    {
        setAppPlaylistRepository(&remote);
        setRemotePlaylistIdMap(&ids);
    }
    // The test declares its Server after its Fixture, so this runs first and the remote side is
    // gone before the local service is uninstalled.
    ~Server()
    {
        setAppPlaylistRepository(nullptr);
        setRemotePlaylistIdMap(nullptr);
    }
};

}

// The class keeps no state of its own. Each test body builds a new Fixture, so playlists from one
// data row do not reach the next.
class AddToPlaylistSheetTest : public QObject {
    Q_OBJECT
private slots:
    void withoutPlaylistsTheSheetOffersOnlyANewOne_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::newRow("en") << "en" << "Add to Playlist" << "Create a playlist to start collecting favorites.";
        QTest::newRow("fa") << "fa" << "افزودن به پلی‌لیست" << "برای شروع جمع‌آوری موارد موردعلاقه، یک پلی‌لیست بسازید.";
    }
    // With nothing to list, the hint takes the place of the scroll area, and the tile for a new
    // playlist is still offered.
    void withoutPlaylistsTheSheetOffersOnlyANewOne()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        Fixture f(language);
        // The task is kept, not waited for: the sheet is already on root when show() returns, and
        // the task stays pending until the sheet closes.
        auto sheet = AddToPlaylistSheet::show(&f.root, f.item);
        QVERIFY(texts(f.top()).contains(title));
        QVERIFY(f.newPlaylistTile());
        auto *hintLabel = f.top()->findChild<GlassLabel *>(QLatin1String(AddToPlaylistSheet::hintName));
        QVERIFY(hintLabel);
        QCOMPARE(hintLabel->text(), hint);
        QVERIFY(!f.top()->findChild<QScrollArea *>(QLatin1String(AddToPlaylistSheet::listName)));
        QVERIFY(f.rows().isEmpty());
        // Nothing was chosen, so the test closes the sheet itself; otherwise the wait below would
        // never end.
        GlassOverlayHost::dismissTopIn(&f.root);
        QCoro::waitFor(sheet);
    }

    void thePlaylistsAreListedInTheirOwnFocusSection()
    {
        Fixture f;
        // Road is created first and gets pl1, so the first Mix gets pl2, the id expected of the
        // second row.
        const QString road = f.playlists.create(QStringLiteral("Road")).id();
        // mv1 is the fixture's own item, which makes Road's row selected. sg2 just raises its
        // count to 2.
        f.playlists.addItem(road, QStringLiteral("mv1"));
        f.playlists.addItem(road, QStringLiteral("sg2"));
        for (int i = 0; i < 30; ++i)
            f.playlists.create(QStringLiteral("Mix %1").arg(i));
        auto sheet = AddToPlaylistSheet::show(&f.root, f.item);

        const auto rows = f.rows();
        // Road plus 30 mixes makes 31 rows, in order of creation.
        QCOMPARE(rows.size(), 31);
        QCOMPARE(rows.at(0)->title(), QStringLiteral("Road"));
        QCOMPARE(rows.at(0)->subtitle(), QStringLiteral("2 items"));
        QVERIFY(rows.at(0)->isSelected());
        QCOMPARE(rows.at(1)->subtitle(), QStringLiteral("0 items"));
        QVERIFY(!rows.at(1)->isSelected());
        QCOMPARE(SectionFocusItem::idOf(rows.at(1)), std::optional<QString>(QStringLiteral("pl2")));
        QVERIFY(!f.top()->findChild<GlassLabel *>(QLatin1String(AddToPlaylistSheet::hintName)));

        auto *list = f.top()->findChild<QScrollArea *>(QLatin1String(AddToPlaylistSheet::listName));
        QVERIFY(list);
        // The section id carries the item's id, here mv1.
        QCOMPARE(SectionFocusScope::of(list->widget())->sectionId(), QStringLiteral("add-to-playlist:mv1"));
        // With 31 rows the list reaches its height limit: 40% of the 700 pixel window, which is
        // 280.
        QCOMPARE(list->height(), int(700 * 0.4));
        GlassOverlayHost::dismissTopIn(&f.root);
        QCoro::waitFor(sheet);
    }

    void choosingAPlaylistAddsOnceAndSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("already");
        QTest::newRow("en") << "en" << "Added to Road" << "Already in Road";
        QTest::newRow("fa") << "fa" << "به Road افزوده شد" << "قبلاً در Road وجود دارد";
    }
    // Choosing a playlist that already holds the item neither removes it nor adds it twice; the
    // toast alone differs.
    void choosingAPlaylistAddsOnceAndSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, added);
        QFETCH(QString, already);
        Fixture f(language);
        const QString road = f.playlists.create(QStringLiteral("Road")).id();

        auto first = AddToPlaylistSheet::show(&f.root, f.item);
        // The click on a row ends the sheet, so no dismissal is needed before the wait.
        QTest::mouseClick(f.rows().at(0), Qt::LeftButton);
        QCoro::waitFor(first);
        QCOMPARE(f.openOverlays(), 0);
        QCOMPARE(f.itemsOf(road), QStringList{QStringLiteral("mv1")});
        QCOMPARE(f.toast(), added);

        auto second = AddToPlaylistSheet::show(&f.root, f.item);
        // The second sheet shows the row selected because the first one put mv1 into Road.
        QVERIFY(f.rows().at(0)->isSelected());
        QTest::mouseClick(f.rows().at(0), Qt::LeftButton);
        QCoro::waitFor(second);
        QCOMPARE(f.itemsOf(road), QStringList{QStringLiteral("mv1")});
        QCOMPARE(f.toast(), already);
    }

    // The name sheet stacks on the playlist sheet, and one task spans the whole exchange,
    // including a name that is abandoned first.
    void aNewPlaylistIsNamedCreatedAndFilled()
    {
        Fixture f;
        auto sheet = AddToPlaylistSheet::show(&f.root, f.item);
        QTest::mouseClick(f.newPlaylistTile(), Qt::LeftButton);
        // From here top() is the name sheet, so the lookups below search that one.
        QCOMPARE(f.openOverlays(), 2);
        QVERIFY(texts(f.top()).contains(QStringLiteral("New playlist")));
        auto *field = f.top()->findChild<GlassTextField *>(QLatin1String(PlaylistNameSheet::fieldName));
        auto *save = f.top()->findChild<QAbstractButton *>(QLatin1String(PlaylistNameSheet::saveName));
        QCOMPARE(field->placeholderText(), QStringLiteral("Playlist name"));
        QVERIFY(!save->isEnabled());

        // Dismissing the name leaves the list open and creates nothing.
        GlassOverlayHost::dismissTopIn(&f.root);
        // Runs pending events, so work queued by the dismissal is done before the overlays and
        // playlists are checked.
        QCoreApplication::processEvents();
        QCOMPARE(f.openOverlays(), 1);
        QVERIFY(f.playlists.playlists().isEmpty());

        QTest::mouseClick(f.newPlaylistTile(), Qt::LeftButton);
        // Looked up again because the earlier pointers belong to the name sheet that was
        // dismissed.
        field = f.top()->findChild<GlassTextField *>(QLatin1String(PlaylistNameSheet::fieldName));
        save = f.top()->findChild<QAbstractButton *>(QLatin1String(PlaylistNameSheet::saveName));
        QTest::keyClicks(field, QStringLiteral("  Road trip "));
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QCoro::waitFor(sheet);

        QCOMPARE(f.openOverlays(), 0);
        // One playlist results, with the outer spaces cut from its name and the item already in
        // it.
        QCOMPARE(f.playlists.playlists(), (QList<Playlist>{Playlist(QStringLiteral("pl1"), QStringLiteral("Road trip"),
                                                                      {QStringLiteral("mv1")})}));
        QCOMPARE(f.toast(), QStringLiteral("Added to Road trip"));
    }

    // An empty optional as the answer means that no name was given.
    void theNameSheetAnswersTheTrimmedNameOrNothing_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saveEnabled");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("initial name kept") << "Gym" << "" << true << std::optional<QString>(QStringLiteral("Gym"));
        QTest::newRow("spaces trimmed") << "" << "  Focus  " << true << std::optional<QString>(QStringLiteral("Focus"));
        QTest::newRow("only spaces") << "" << "   " << false << std::optional<QString>();
        QTest::newRow("empty") << "" << "" << false << std::optional<QString>();
    }
    void theNameSheetAnswersTheTrimmedNameOrNothing()
    {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(bool, saveEnabled);
        QFETCH(std::optional<QString>, answer);
        Fixture f;
        auto name = PlaylistNameSheet::show(&f.root, QStringLiteral("Rename playlist"), initial);
        auto *field = f.top()->findChild<GlassTextField *>(QLatin1String(PlaylistNameSheet::fieldName));
        auto *save = f.top()->findChild<QAbstractButton *>(QLatin1String(PlaylistNameSheet::saveName));
        QCOMPARE(field->text(), initial);
        // An empty string types nothing, so the first row submits the initial name Gym unchanged.
        QTest::keyClicks(field, typed);
        QCOMPARE(save->isEnabled(), saveEnabled);
        QCOMPARE(save->width(), 160);
        // The keyboard's submit works even where Save is disabled, and answers nothing.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(QCoro::waitFor(name), answer);
        QCOMPARE(f.openOverlays(), 0);
    }

    // A create answered with 200 is followed by one item request. After a 503 there is no server
    // id to add to, so none follows.
    void theServerCopyRunsInTheBackgroundAndItsFailureIsSwallowed_data()
    {
        QTest::addColumn<int>("createStatus");
        QTest::addColumn<int>("itemRequests");
        QTest::newRow("server accepts") << 200 << 1;
        QTest::newRow("server fails") << 503 << 0;
    }
    void theServerCopyRunsInTheBackgroundAndItsFailureIsSwallowed()
    {
        QFETCH(int, createStatus);
        QFETCH(int, itemRequests);
        Fixture f;
        Server server;
        // This one reply serves the create and the item request alike; its id, srv-1, becomes part
        // of the path of the second.
        server.api.server.setDefault(test::ScriptedResponse::json("{\"id\":\"srv-1\",\"name\":\"Road\"}", createStatus));
        const QString road = f.playlists.create(QStringLiteral("Road")).id();

        auto sheet = AddToPlaylistSheet::show(&f.root, f.item);
        QTest::mouseClick(f.rows().at(0), Qt::LeftButton);
        QCoro::waitFor(sheet);
        // Checked before waiting for the server, as the local add and the toast do not depend on
        // its reply.
        QCOMPARE(f.itemsOf(road), QStringList{QStringLiteral("mv1")});
        QCOMPARE(f.toast(), QStringLiteral("Added to Road"));

        // Requests may still be under way after the sheet closes, hence the retry. The total is 1
        // + 1 = 2 on success and 1 + 0 = 1 on failure.
        QTRY_COMPARE(server.api.server.count("/playlists") + server.api.server.count("/playlists/srv-1/items"),
                     1 + itemRequests);
        if (itemRequests) {
            QCOMPARE(server.api.server.requests().last().body, QByteArray("{\"ref_id\":\"mv1\"}"));
            // The id from the create reply is stored under the profile and the local playlist's
            // id; a failed create stores nothing.
            QCOMPARE(server.ids.get(QStringLiteral("p1"), road), std::optional<QString>(QStringLiteral("srv-1")));
        } else {
            QVERIFY(!server.ids.get(QStringLiteral("p1"), road));
        }
        // Asked again once the server has answered: a failure there does not undo the local add.
        QCOMPARE(f.itemsOf(road), QStringList{QStringLiteral("mv1")});
    }
};

QTEST_MAIN(AddToPlaylistSheetTest)
#include "tst_add_to_playlist_sheet.moc"
