/*
 * Tests which profiles count as restricted, which catalogue items they may see, and how the active
 * profile's maturity is looked up, cached and remembered. The first tests call the restriction and
 * filter functions directly; later ones put a remote repository on a loopback server or a demo
 * repository on an in-memory store. The cache and gate tests work through process-wide state: the
 * active profile id, the installed profile repository, the demo sign-in and, for the gate, the
 * installed cache. init() resets only the profile id, so a test that signs in or installs a cache
 * undoes that in its closing lines.
 */
#include "CatalogueFixtures.h"
#include "core/data/ActiveProfile.h"
#include "core/models/HistoryEntry.h"
#include "core/models/MediaSection.h"
#include "core/models/SliderItem.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "FakeClock.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/ContentRestriction.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/DemoProfileRepository.h"
#include "features/auth/data/ProfileMaturitySnapshotStore.h"
#include "features/auth/data/RemoteProfileRepository.h"
#include "LoopbackApi.h"
#include "ManualConnectivity.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "TaskProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace zel::test;

// Makes the optional rating known to Qt's meta-type system, which QTest uses to hold the column
// values of maturityOfItems_data.
Q_DECLARE_METATYPE(std::optional<ContentRating>)

namespace {

// Starts from the fields of a minimal movie and replaces only those that bear on maturity, so two
// items made here differ in their verdict for no other reason. A rating of std::nullopt gives an
// unrated item, for which the explicit flag and the advisories count.
MediaItem ratedItem(const QString &id, std::optional<ContentRating> rating, bool isExplicit = false,
                    QStringList advisories = {})
{
    MediaItem::Fields fields = minimalItem(id, MediaKind::movie).fields();
    fields.contentRating = std::move(rating);
    fields.isExplicit = isExplicit;
    fields.advisories = std::move(advisories);
    return MediaItem(fields);
}

// These two match the entries of kTwoProfiles field by field, so a fetched profile can be compared
// with them directly. A change on one side, such as the avatar index 7, needs the same change on
// the other.
const Profile adult{"p1", "Sara", 7, "adult", false};
const Profile kids{"p3", "Kids", 1, "kids", true};

// A profile list on loopback that counts its requests.
struct ProfileServer {
    // Declared before the repository, whose initialiser takes the client and the base URL from it.
    // Members are destroyed in reverse order, so the server also outlives the repository.
    LoopbackApi api;
    // The token callback yields tok on each call, which is where the Bearer tok header checked in
    // the direct channel test comes from.
    RemoteProfileRepository repository{api.client, api.server.baseUrl().toString() + "/",
                                       []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok"); }};
    // Installs the repository for the whole process, because the cache is never handed one and
    // finds it this way. The destructor body clears the pointer before the members themselves are
    // destroyed.
    ProfileServer() { setAppProfileRepository(&repository); }
    ~ProfileServer() { setAppProfileRepository(nullptr); }
    void serveProfiles(const QByteArray &list)
    {
        // The lambda keeps its own copy of the list. A later route for the same path takes the
        // place of this one, which is how tests turn a working list into one that fails with 500.
        api.server.route("/profiles", [list](const RecordedRequest &) { return ScriptedResponse::json(list); });
    }
};

// The first entry leaves out is_kids, which the reader must take as false; the second sets it.
const QByteArray kTwoProfiles = R"({"data":[{"id":"p1","name":"Sara","avatar_index":7,"maturity_level":"adult"},
    {"id":"p3","name":"Kids","avatar_index":1,"maturity_level":"kids","is_kids":true}]})";

}

// QTest runs the private slots as tests and calls init() before each of them and before each data
// row. A slot ending in _data fills the table for the slot of the same name without that ending,
// so the two names have to change together.
class ProfilesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { activeProfileId().setValue(QStringLiteral("p1")); }

    // Only the exact level adult without the kids flag is unrestricted. The match is
    // case-sensitive and an unrecognised level falls on the restricted side, so Adult, an empty
    // level and grown-up are all restricted.
    void restrictionFollowsLevelAndKidsFlag_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("isKids");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("adult") << "adult" << false << false;
        QTest::newRow("adult with kids flag") << "adult" << true << true;
        QTest::newRow("capitalised") << "Adult" << false << true;
        QTest::newRow("teen") << "teen" << false << true;
        QTest::newRow("empty") << "" << false << true;
        QTest::newRow("unknown") << "grown-up" << false << true;
    }
    void restrictionFollowsLevelAndKidsFlag()
    {
        QFETCH(QString, level);
        QFETCH(bool, isKids);
        QFETCH(bool, restricted);
        QCOMPARE(isRestrictedProfile(Profile{"x", "X", 0, level, isKids}), restricted);
    }

    void profileReaderNeedsItsRequiredMembers()
    {
        // A null is_kids is read as false and not rejected as a wrong type.
        const QJsonObject good = QJsonDocument::fromJson(R"({"id":"p9","name":"N","avatar_index":2,"maturity_level":"teen","is_kids":null})").object();
        QCOMPARE(profileFromJson(good), (Profile{"p9", "N", 2, "teen", false}));
        // Each sample has one fault: no id, an avatar index given as a string, an avatar index
        // with a fraction, and a kids flag given as a string. The reader must throw instead of
        // converting, so "2" does not pass for 2 and 2.5 is not rounded.
        for (const char *broken : {R"({"name":"N","avatar_index":2,"maturity_level":"teen"})",
                                   R"({"id":"p9","name":"N","avatar_index":"2","maturity_level":"teen"})",
                                   R"({"id":"p9","name":"N","avatar_index":2.5,"maturity_level":"teen"})",
                                   R"({"id":"p9","name":"N","avatar_index":2,"maturity_level":"teen","is_kids":"yes"})"}) {
            QVERIFY_THROWS_EXCEPTION(FormatException, profileFromJson(QJsonDocument::fromJson(broken).object()));
        }
    }

    // With a rating, adult-only or an age of 18 makes an item mature even when it is marked for
    // kids, and an advisory tips a rating of 16 over but not a kids rating of 7. Without a rating,
    // the item's own explicit flag or advisories decide.
    void maturityOfItems_data()
    {
        QTest::addColumn<std::optional<ContentRating>>("rating");
        QTest::addColumn<bool>("isExplicit");
        QTest::addColumn<QStringList>("advisories");
        QTest::addColumn<bool>("mature");
        QTest::newRow("adult only") << std::optional(ContentRating(false, true)) << false << QStringList() << true;
        QTest::newRow("18 even for kids") << std::optional(ContentRating(true, false, 18)) << false << QStringList() << true;
        QTest::newRow("16 plain") << std::optional(ContentRating(false, false, 16, std::nullopt, QStringList())) << false << QStringList() << false;
        QTest::newRow("16 with advisory") << std::optional(ContentRating(false, false, 16, std::nullopt, QStringList{"violence"})) << false << QStringList() << true;
        QTest::newRow("kids with advisory") << std::optional(ContentRating(true, false, 7, std::nullopt, QStringList{"scary"})) << false << QStringList() << false;
        // A default rating says nothing against the item and so clears it despite the explicit
        // flag. The next row has the same flag but no rating, and comes out mature.
        QTest::newRow("rating wins over explicit") << std::optional(ContentRating()) << true << QStringList() << false;
        QTest::newRow("unrated explicit") << std::optional<ContentRating>() << true << QStringList() << true;
        QTest::newRow("unrated advisory") << std::optional<ContentRating>() << false << QStringList{"drug_use"} << true;
        QTest::newRow("unrated plain") << std::optional<ContentRating>() << false << QStringList() << false;
    }
    void maturityOfItems()
    {
        QFETCH(std::optional<ContentRating>, rating);
        QFETCH(bool, isExplicit);
        QFETCH(QStringList, advisories);
        QFETCH(bool, mature);
        const MediaItem item = ratedItem("m", rating, isExplicit, advisories);
        QCOMPARE(isMatureContent(item), mature);
        // The maturity verdict is checked against three viewers: the adult profile is never
        // blocked, the kids profile is blocked exactly when the item is mature, and a missing
        // profile is treated like a restricted one.
        QCOMPARE(isBlockedForProfile(item, adult), false);
        QCOMPARE(isBlockedForProfile(item, kids), mature);
        QCOMPARE(isBlockedForProfile(item, std::nullopt), mature);
    }

    void filtersKeepOrderAndDropEmptySections()
    {
        const MediaItem plain = ratedItem("plain", std::nullopt);
        const MediaItem mature = ratedItem("mature", std::nullopt, true);
        // The mature item stands on both sides of the plain one, so the adult filter must keep
        // order and duplicates, and the kids filter must drop both copies.
        const QList<MediaItem> items{mature, plain, mature};
        QCOMPARE(filterItemsForProfile(items, adult), items);
        QCOMPARE(filterItemsForProfile(items, kids), QList<MediaItem>{plain});

        // For kids, section a loses its only item and c was empty from the start, so just b
        // remains, with one item. For the adult c goes as well, leaving 2 of 3: a section without
        // items is dropped whoever is watching.
        const QList<MediaSection> sections{MediaSection("a", "A", {mature}), MediaSection("b", "B", {plain, mature}),
                                           MediaSection("c", "C", {})};
        const QList<MediaSection> forKids = filterSectionsForProfile(sections, kids);
        QCOMPARE(forKids.size(), 1);
        QCOMPARE(forKids.first().id(), QStringLiteral("b"));
        QCOMPARE(forKids.first().items(), QList<MediaItem>{plain});
        QCOMPARE(filterSectionsForProfile(sections, adult).size(), 2);

        // A slide without an item has nothing to judge and stays even when no profile is known.
        // That leaves it and the plain slide, 2 of 3, while the adult keeps all 3.
        const QList<SliderItem> slides{SliderItem("e", "no item", "", 1), SliderItem("e", "mature", "", 2, "mature", mature),
                                       SliderItem("e", "plain", "", 3, "plain", plain)};
        QCOMPARE(filterSlidersForProfile(slides, std::nullopt).size(), 2);
        QCOMPARE(filterSlidersForProfile(slides, adult).size(), 3);

        const QList<HistoryEntry> history{HistoryEntry(mature, 0.5), HistoryEntry(plain, 0.2)};
        QCOMPARE(filterHistoryForProfile(history, kids), QList<HistoryEntry>{HistoryEntry(plain, 0.2)});
    }

    void aMalformedListedProfileDropsOnlyItself()
    {
        ProfileServer server;
        // The second entry has a number for a name and the third is not an object. Both are
        // skipped without failing the list, so 2 of 4 entries remain and the kids profile moves up
        // to index 1.
        server.serveProfiles(R"({"data":[{"id":"p1","name":"Sara","avatar_index":7,"maturity_level":"adult"},
            {"id":"p2","name":5,"avatar_index":1,"maturity_level":"adult"}, "text",
            {"id":"p3","name":"Kids","avatar_index":1,"maturity_level":"kids","is_kids":true}]})");
        const QList<Profile> profiles = runTask(server.repository.list());
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.at(1), kids);
    }

    void directChannelEncodesTheIdAndTimesOut()
    {
        // Takes over the time before a request starts, so the timeout at the end is reached by
        // advancing the clock and not by waiting.
        FakeClock clock;
        ProfileServer server;
        server.api.server.setDefault(ScriptedResponse::json(R"({"id":"a/b","name":"N","avatar_index":1,"maturity_level":"teen"})"));
        const Profile updated = runTask(server.repository.update("a/b", "N", 1, "teen", false));
        QCOMPARE(updated.id, QStringLiteral("a/b"));
        const RecordedRequest &put = server.api.server.requests().last();
        QCOMPARE(put.method, QByteArray("PUT"));
        // The slash in the id has to travel as %2F; sent as it is, a/b would read as two path
        // segments and address another route.
        QCOMPARE(put.target, QByteArray("/profiles/a%2Fb"));
        QCOMPARE(put.header("authorization"), QByteArray("Bearer tok"));
        QVERIFY(!put.hasHeader("x-request-id"));
        QCOMPARE(QJsonDocument::fromJson(put.body).object().value("maturity_level").toString(), QStringLiteral("teen"));

        // The queued answer is reached only if the question mark is sent as %3F; unescaped it
        // would end the path and start a query. Status 422 and the service's own code must both
        // reach the caller.
        server.api.server.enqueue("/profiles/p%3F1", ScriptedResponse::json(R"({"code":"PROFILE_LAST","message":"no"})", 422));
        const auto refused = failureOf<ApiException>(server.repository.deleteProfile("p?1"));
        QCOMPARE(refused->statusCode(), 422);
        QCOMPARE(refused->code(), QStringLiteral("PROFILE_LAST"));

        ScriptedResponse hang;
        hang.hang = true;
        server.api.server.enqueue("/profiles/p2", hang);
        TaskProbe<void> deleting(server.repository.deleteProfile("p2"));
        // Makes sure the deletion is under way before the clock jumps, since an earlier jump could
        // pass before the timeout has begun to count.
        QTRY_COMPARE(server.api.server.count("/profiles/p2"), 1);
        QVERIFY(!deleting.finished());
        clock.advance(ProfileDirectChannel::kTimeout);
        QTRY_VERIFY(deleting.finished());
        // A timed-out deletion has to end with an error and without a value, so a caller cannot
        // take it for a success.
        QVERIFY(!deleting.error().isEmpty());
        QVERIFY(!deleting.value());
    }

    // An id that would not stay one segment of its own route is refused before anything
    // is sent.
    void idsThatLeaveTheirRouteAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        // Dots are unreserved characters that percent-encoding leaves alone, and URL handling
        // resolves dot segments away, so .. would climb out of /profiles. An empty id would leave
        // just the route of the list.
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }
    void idsThatLeaveTheirRouteAreRefused()
    {
        QFETCH(QString, id);
        ProfileServer server;
        server.api.server.setDefault(ScriptedResponse::withStatus(204));
        QVERIFY(failureOf<FormatException>(server.repository.update(id, "N", 1, "teen", false)));
        QVERIFY(failureOf<FormatException>(server.repository.deleteProfile(id)));
        // The exceptions alone would not show an early refusal, since an empty 204 reply could
        // also fail to read as a profile. The count of 0 does.
        QCOMPARE(server.api.server.requests().size(), 0);
    }

    void theSampleListKeepsItsLastProfile()
    {
        DemoProfileRepository demo;
        QCOMPARE(runTask(demo.list()).size(), 3);
        // Takes a function that makes the call, so that both making and awaiting it happen inside
        // the try. The result is the key of a ProfileException, or an empty string if nothing was
        // thrown; other exceptions pass through.
        const auto keyOf = [](auto &&call) {
            try {
                runTask(call());
            } catch (const ProfileException &failure) {
                return failure.key();
            }
            return QString();
        };
        QCOMPARE(keyOf([&demo] { return demo.update("nope", "N", 0, "adult", false); }), QStringLiteral("profile.error.notFound"));
        // Of the three samples, two deletions leave p3 alone, and deleting that one must be
        // refused.
        runTask(demo.deleteProfile("p1"));
        runTask(demo.deleteProfile("p2"));
        QCOMPARE(keyOf([&demo] { return demo.deleteProfile("p3"); }), QStringLiteral("profile.error.lastProfile"));
    }

    // Profiles made, changed or deleted in sample mode are there at the next start; a
    // stored record that cannot be read is skipped, the others stay.
    void theSampleListSurvivesARestart()
    {
        // Lives outside the block below, so it outlasts the first repository and carries its
        // records to the second, which plays the next start.
        MemoryKeyValueStore preferences;
        // The repository makes the id of a new profile, so it has to be kept for the expected
        // list.
        QString nika;
        {
            DemoProfileRepository demo;
            demo.keepProfilesIn(preferences);
            nika = runTask(demo.create("Nika", 4, "kids", true)).id;
            runTask(demo.update("p2", "Dara", 5, "teen", false));
            runTask(demo.deleteProfile("p1"));
        }
        // Adds two kinds of unreadable record behind the repository's back: an object without the
        // required members, and a value that is no object at all.
        QJsonArray stored = preferences.value(DemoProfileRepository::kProfilesKey)->toArray();
        stored.append(QJsonObject{{"id", "broken"}});
        stored.append(QStringLiteral("not a profile"));
        preferences.setValue(DemoProfileRepository::kProfilesKey, stored);

        DemoProfileRepository restarted;
        restarted.keepProfilesIn(preferences);
        // The changed p2 keeps its place, the untouched p3 follows and the new profile comes last.
        // The deleted p1 must not return from the built-in samples.
        const QList<Profile> expected{{"p2", "Dara", 5, "teen", false},
                                      {"p3", "Kids", 1, "kids", true},
                                      {nika, "Nika", 4, "kids", true}};
        QCOMPARE(runTask(restarted.list()), expected);
    }

    void snapshotKeepsOnlyBooleans()
    {
        MemoryKeyValueStore preferences;
        // The value for p2 is a string, so that entry is left out while the readable one for p1
        // stays.
        preferences.setString(ProfileMaturitySnapshotStore::kKey, R"({"p1":false,"p2":"yes"})");
        ProfileMaturitySnapshotStore store(preferences);
        QCOMPARE(store.read(), (QHash<QString, bool>{{"p1", false}}));
        // Writing one entry must merge with what is stored and not replace it, so p1 is still
        // there afterwards.
        store.writeEntry("p3", true);
        QCOMPARE(store.read(), (QHash<QString, bool>{{"p1", false}, {"p3", true}}));
        preferences.setString(ProfileMaturitySnapshotStore::kKey, "not json");
        QVERIFY(store.read().isEmpty());
    }

    void concurrentResolvesShareOneLookupAndRevalidateWaitsFiveMinutes()
    {
        FakeClock clock;
        ScopedStores stores;
        ProfileServer server;
        runTask(demoAuthRepository().login("sara@example.com", "pw")); // not a guest
        ActiveProfileMaturityCache cache;
        cache.hydrate(stores.preferences);
        server.serveProfiles(kTwoProfiles);

        // Both calls start before an answer can have been handled, so the second has to join the
        // lookup of the first. One request serves both.
        TaskProbe<std::optional<Profile>> first(cache.resolve());
        TaskProbe<std::optional<Profile>> second(cache.resolve());
        QTRY_VERIFY(first.finished() && second.finished());
        QCOMPARE(server.api.server.count("/profiles"), 1);
        QCOMPARE(*first.value(), std::optional(adult));
        QCOMPARE(*second.value(), std::optional(adult));

        // A lookup stays fresh for 300 seconds. Nothing is sent right away or at 299 seconds; at
        // exactly 300 the second request goes out.
        runTask(cache.revalidate());
        QCOMPARE(server.api.server.count("/profiles"), 1);
        clock.advance(std::chrono::seconds(299));
        runTask(cache.revalidate());
        QCOMPARE(server.api.server.count("/profiles"), 1);
        clock.advance(std::chrono::seconds(1));
        runTask(cache.revalidate());
        QCOMPARE(server.api.server.count("/profiles"), 2);
        // Passing true skips the age check, so a third request goes out although no time has
        // passed since the second.
        runTask(cache.revalidate(true));
        QCOMPARE(server.api.server.count("/profiles"), 3);

        // A failing re-check keeps the cached profile.
        server.api.server.route("/profiles", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        runTask(cache.revalidate(true));
        QCOMPARE(cache.profile(), std::optional(adult));
        // The demo sign-in belongs to the whole process, and theGateVerdicts begins by expecting a
        // guest.
        runTask(demoAuthRepository().logout(false));
    }

    void aRestrictedProfileBlocksAndIsRememberedAcrossARestart()
    {
        ScopedStores stores;
        ProfileServer server;
        server.serveProfiles(kTwoProfiles);
        runTask(demoAuthRepository().login("sara@example.com", "pw"));
        const MediaItem mature = ratedItem("m", std::nullopt, true);
        {
            ActiveProfileMaturityCache cache;
            cache.hydrate(stores.preferences);
            // Hydrating and switching the id fetch nothing by themselves, so the profile stays
            // unset until refresh() has read the list.
            activeProfileId().setValue("p3");
            QVERIFY(!cache.profile());
            runTask(cache.refresh());
            QCOMPARE(cache.profile(), std::optional(kids));
            QVERIFY(cache.isBlocked(mature));
            QVERIFY(!cache.isBlocked(ratedItem("plain", std::nullopt)));
        }
        // Plays the restart: a new cache on the same preferences must block for p3 before it has
        // made a lookup.
        ActiveProfileMaturityCache restarted;
        restarted.hydrate(stores.preferences);
        QVERIFY(restarted.isBlocked(mature));
        activeProfileId().setValue("p1");
        QVERIFY(restarted.isBlocked(mature)); // nothing known of p1 yet
        runTask(restarted.refresh());
        // The block on p1 is lifted once the lookup has shown an adult profile; until then an
        // unknown profile counts as restricted.
        QVERIFY(!restarted.isBlocked(mature));
        runTask(demoAuthRepository().logout(false));
    }

    void theGateVerdicts()
    {
        ScopedStores stores;
        ProfileServer server;
        ActiveProfileMaturityCache cache;
        cache.hydrate(stores.preferences);
        // The gate functions take only the item and reach the cache through this pointer. It has
        // to be cleared again before the local cache goes out of scope.
        setAppActiveProfileCache(&cache);
        const MediaItem mature = ratedItem("m", std::nullopt, true);
        const MediaItem plain = ratedItem("plain", std::nullopt);

        // Nobody signed in on the service: a guest.
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::unverified);
        // Plain content passes whoever is watching, so no profile is needed to allow it, and
        // neither guest verdict asks for the list.
        QCOMPARE(runTask(resolveProfileGateVerdict(plain)), ProfileGateVerdict::allowed);
        QCOMPARE(server.api.server.count("/profiles"), 0);

        runTask(demoAuthRepository().login("sara@example.com", "pw"));
        server.serveProfiles(kTwoProfiles);
        // These verdicts also leave a record: p1 is remembered as unrestricted and p3 as
        // restricted, which the steps with a failing list and without a connection build on.
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::allowed);
        activeProfileId().setValue("p3");
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::blocked);
        QCOMPARE(runTask(isBlockedForActiveProfile(mature)), true);

        // The list fails: unverified, unless the snapshot knows the profile is unrestricted.
        server.api.server.route("/profiles", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        // Where revalidate() keeps the cached profile when the request fails, refresh() leaves
        // nothing verified to go by. For p3 the verdict therefore turns from blocked to
        // unverified.
        runTask(cache.refresh());
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::unverified);
        activeProfileId().setValue("p1");
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::allowed);

        // Out of reach, the verdict asks nothing: what each profile was last seen as answers.
        ScopedConnectivity connectivity(false);
        // Taken after the connection is gone and compared again at the end, so the three verdicts
        // in between must not add a request.
        const int asked = server.api.server.count("/profiles");
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::allowed);
        activeProfileId().setValue("p3");
        QCOMPARE(runTask(resolveProfileGateVerdict(mature)), ProfileGateVerdict::unverified);
        QCOMPARE(runTask(resolveProfileGateVerdict(plain)), ProfileGateVerdict::allowed);
        QCOMPARE(server.api.server.count("/profiles"), asked);
        activeProfileId().setValue("p1");

        setAppActiveProfileCache(nullptr);
        runTask(demoAuthRepository().logout(false));
    }

    void aNewIdentityRefreshesTheCache()
    {
        ScopedStores stores;
        ProfileServer server;
        server.serveProfiles(kTwoProfiles);
        ActiveProfileMaturityCache cache;
        int calls = 0;
        refreshOnIdentityChange(cache, demoAuthRepository(), [&calls] { ++calls; });
        runTask(demoAuthRepository().login("sara@example.com", "pw"));
        // The callback comes after the refresh is done: once the count is 1, the cache already
        // holds the profile.
        QTRY_COMPARE(calls, 1);
        QCOMPARE(cache.profile(), std::optional(adult));
        // A new display name is still the same identity and must not cause a refresh. Auth events
        // are queued, so the event loop gets its turn before the count is checked to be still 1.
        demoAuthRepository().updateSession([](const Session &s) { return s.copyWith({.displayName = QStringLiteral("S")}); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        // Going from a signed-in user to nobody is a change of identity too, so the callback runs
        // a second time.
        runTask(demoAuthRepository().logout(false));
        QTRY_COMPARE(calls, 2);
    }
};

// Runs the tests under a QCoreApplication, whose event loop the loopback requests need. The
// include after it brings in the meta-object code, which is required because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(ProfilesTest)
#include "tst_profiles.moc"
