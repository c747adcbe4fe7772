/*
 * Drives the explore landing's controller through loading, profile filtering and recent searches.
 * The test plays the repository itself: a fetch waits on a gate until the test answers it by call
 * index, so loads can finish in a chosen order, fail, or end after dispose. The fixture feeds the
 * controller through closures over its own members, which a test changes to alter what the
 * controller sees. Constructing the controller starts load 0, and a refresh adds the next one.
 */
#include "base/AppException.h"
#include "base/PendingWaits.h"
#include "core/storage/KeyValueStore.h"
#include "features/explore/controllers/ExploreController.h"
#include "features/explore/data/ExploreRepository.h"

#include <QTest>

using namespace zel;

namespace {

MediaItem catalogueItem(const QString &id, bool isExplicit)
{
    MediaItem::Fields fields;
    fields.id = id;
    fields.isExplicit = isExplicit;
    return MediaItem(fields);
}

// Rails the test hands out per call, each answered when the test says so.
class GatedExploreRepository final : public ExploreRepository {
public:
    struct Call {
        bool signedIn;
        std::shared_ptr<ChangeNotifier> gate = std::make_shared<ChangeNotifier>();
        // The shared pointer keeps the answer reachable from the waiting coroutine, and the
        // optional says how the call ends: still empty when the gate opens, it makes the fetch
        // throw.
        std::shared_ptr<std::optional<QList<Rail>>> answer = std::make_shared<std::optional<QList<Rail>>>();
    };

    QCoro::Task<QList<Rail>> fetchRails(bool signedIn) const override
    {
        calls.append(Call{signedIn});
        // The call holds its answer but not its gate: one never answered ends when the
        // repository goes.
        const auto answer = calls.last().answer;
        // The call has to be listed before this wait, because answer() finds it by index.
        co_await untilSignal(calls.last().gate.get(), &ChangeNotifier::changed);
        // Counted ahead of the throw below, so a failed call counts too.
        ++returned;
        if (!*answer)
            throw AppException(QStringLiteral("rails unavailable"));
        QList<Rail> rails = **answer;
        co_return rails;
    }
    void invalidateAll() const override { ++invalidations; }

    void answer(int call, std::optional<QList<Rail>> rails)
    {
        *calls.at(call).answer = std::move(rails);
        // The value is in place before the signal, since the waiting call reads it once it wakes.
        emit calls.at(call).gate->changed();
    }

    mutable QList<Call> calls;
    mutable int invalidations = 0;
    mutable int returned = 0; // calls whose answer has reached their caller
};

Rail railWith(const QString &key, RailLayout layout, QList<MediaItem> items, QList<RailChipItem> chips = {})
{
    return Rail{key, key, layout, std::move(items), std::move(chips)};
}

// The closures capture `this`, so the fixture must be declared before the controller and outlive
// it. They read the members when called: setting `signedIn` after construction changes what the
// next load sends.
struct ControllerFixture {
    MemoryKeyValueStore preferences;
    GatedExploreRepository repository;
    bool signedIn = false;
    std::optional<Profile> profile = Profile{"k", "Kids", 0, "kids", true};

    ViewerContext viewer()
    {
        return {[this] { return signedIn; },
                [this]() -> QCoro::Task<std::optional<Profile>> {
                    std::optional<Profile> answer = profile;
                    co_return answer;
                }};
    }
    RecentSearchesStore store()
    {
        return RecentSearchesStore([this]() -> KeyValueStore & { return preferences; });
    }
};

QStringList railKeys(const QList<Rail> &rails)
{
    QStringList keys;
    for (const Rail &rail : rails)
        keys << rail.key;
    return keys;
}

}

class ExploreControllerTest : public QObject {
    Q_OBJECT
private slots:
    void railsAreFilteredForTheProfileButChipsStay()
    {
        ControllerFixture f;
        f.preferences.setStringList(RecentSearchesStore::kKey, {"old"});
        ExploreController controller(f.repository, f.viewer(), f.store());
        QVERIFY(controller.isLoading());
        QCOMPARE(f.repository.calls.first().signedIn, false);
        // One rail per outcome: `mature` loses its only item but stays as an empty rail, `mixed`
        // goes from two items to one, and `moods` has no items and keeps its chip.
        f.repository.answer(0, QList<Rail>{
                                   railWith("mature", RailLayout::rail, {catalogueItem("m", true)}),
                                   railWith("mixed", RailLayout::ranked, {catalogueItem("m", true), catalogueItem("p", false)}),
                                   railWith("moods", RailLayout::chips, {}, {{"chill", "Chill", 3}}),
                               });
        QTRY_VERIFY(!controller.isLoading());
        QCOMPARE(railKeys(controller.rails()), QStringList({"mature", "mixed", "moods"}));
        QVERIFY(controller.rails().at(0).items.isEmpty());
        QCOMPARE(controller.rails().at(1).items.size(), 1);
        QCOMPARE(controller.rails().at(2).chips.size(), 1);
        QCOMPARE(controller.recents(), QStringList{"old"});
    }

    void anOlderLandingLoadNeverOverwritesANewerOne()
    {
        ControllerFixture f;
        ExploreController controller(f.repository, f.viewer(), f.store());
        f.signedIn = true;
        // Call 0 began at construction as a guest; this starts call 1, signed in. They are then
        // answered in reverse order.
        controller.refresh();
        QCOMPARE(f.repository.invalidations, 1);
        QCOMPARE(f.repository.calls.size(), 2);
        QCOMPARE(f.repository.calls.at(1).signedIn, true);
        f.repository.answer(1, QList<Rail>{railWith("recently_viewed", RailLayout::list, {})});
        QTRY_VERIFY(!controller.isLoading());
        f.repository.answer(0, QList<Rail>{railWith("trending", RailLayout::rail, {})});
        // Both calls must have returned before the keys are compared. Otherwise `recently_viewed`
        // could still be shown merely because call 0 was pending.
        QTRY_COMPARE(f.repository.returned, 2);
        QCOMPARE(railKeys(controller.rails()), QStringList{"recently_viewed"});
        QVERIFY(!controller.isLoading());
    }

    void aFailedLoadKeepsWhatWasShown()
    {
        ControllerFixture f;
        ExploreController controller(f.repository, f.viewer(), f.store());
        f.repository.answer(0, QList<Rail>{railWith("trending", RailLayout::rail, {})});
        QTRY_VERIFY(!controller.isLoading());
        controller.refresh();
        // The empty answer makes call 1 throw; the error is then set while the rails from call 0
        // stay.
        f.repository.answer(1, std::nullopt);
        QTRY_VERIFY(controller.error());
        QVERIFY(!controller.isLoading());
        QCOMPARE(railKeys(controller.rails()), QStringList{"trending"});
    }

    void recentSearchesAreEditedAndStored()
    {
        ControllerFixture f;
        ExploreController controller(f.repository, f.viewer(), f.store());
        controller.persistRecent(QStringLiteral("   "));
        QVERIFY(controller.recents().isEmpty());
        // q0 to q11 go in newest first with a limit of ten, so q2 to q11 remain. Removing q11 puts
        // q10 in front, which is read from the preferences to show that the edit was stored.
        for (int i = 0; i < 12; ++i)
            controller.persistRecent(QStringLiteral("q%1").arg(i));
        QCOMPARE(controller.recents().size(), 10);
        QCOMPARE(controller.recents().first(), QStringLiteral("q11"));
        controller.removeRecent(QStringLiteral("q11"));
        QCOMPARE(f.preferences.getStringList(RecentSearchesStore::kKey)->first(), QStringLiteral("q10"));
        controller.clearRecents();
        QVERIFY(controller.recents().isEmpty());
        // Clearing leaves a stored empty list, which is not the same as a key without a value (an
        // empty optional).
        QCOMPARE(f.preferences.getStringList(RecentSearchesStore::kKey), std::optional(QStringList{}));
        controller.dispose();
        f.repository.answer(0, QList<Rail>{});
        QTRY_COMPARE(f.repository.returned, 1);
        QVERIFY(controller.isLoading()); // a load that ends after dispose changes nothing
    }
};

QTEST_MAIN(ExploreControllerTest)
#include "tst_explore_controller.moc"
