/*
 * Tests how account facts become an analytics identity and how that identity reaches the backend.
 * One group drives AnalyticsIdentity against a recording gateway and compares the sink's ordered
 * call summary, so both the values and the omissions count. The data-driven test feeds session and
 * profile facts to analyticsIdentitySnapshot and checks the tier, profile kind, locale and user id
 * that come out.
 */
#include "FakeClock.h"
#include "RecordingAnalytics.h"
#include "core/analytics/AnalyticsIdentity.h"
#include "core/analytics/AnalyticsService.h"

#include <QTest>

using namespace zel;

namespace {

// Kept as a literal, not computed here, so that any change to how the hash is made fails the tests
// instead of changing both sides together.
const QString kHashedU1 = QStringLiteral("d0badab6e4c49ee652af58c00aa09864be82bfb1c00b00f4e5fec52ec823dec7");

// The values go in as user id, tier, locale and profile kind; only the tier varies between tests.
AnalyticsIdentitySnapshot signedIn(const QString &tier = QStringLiteral("free"))
{
    return {QStringLiteral("u1"), tier, QStringLiteral("fa"), QStringLiteral("adult")};
}

AnalyticsIdentitySnapshot guest() { return {std::nullopt, QStringLiteral("guest"), QStringLiteral("fa"), QStringLiteral("guest")}; }

using Profile = AnalyticsIdentityFacts::Profile;
using Session = AnalyticsIdentityFacts::Session;

}

// QTest stores data columns as QVariant, so these types must be known to the meta-type system, and
// the macro has to stand at global scope.
Q_DECLARE_METATYPE(std::optional<zel::AnalyticsIdentityFacts::Session>)
Q_DECLARE_METATYPE(std::optional<zel::AnalyticsIdentityFacts::Profile>)

class AnalyticsIdentityTest : public QObject {
    Q_OBJECT
private slots:
    void hashesTheSaltedAccountId() { QCOMPARE(hashAnalyticsUserId(QStringLiteral("u1")), kHashedU1); }

    void sendsOnlyWhatChanged()
    {
        test::FakeClock clock;
        test::RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        AnalyticsIdentity identity([&] { return service.get(); });
        // Drops the collection:on entry that init left, so the summaries below hold identity calls
        // only.
        gateway.sink->calls.clear();

        identity.sync(signedIn());
        identity.sync(signedIn());
        identity.sync(signedIn(QStringLiteral("premium")));
        // The first sync sends all four values, the identical second one nothing, and the third
        // only the tier that went from free to premium.
        QCOMPARE(gateway.sink->summary(),
                 QStringList({"user_id:" + kHashedU1, "property:tier=free", "property:app_locale=fa",
                              "property:profile_kind=adult", "property:tier=premium"}));

        gateway.sink->calls.clear();
        identity.sync(guest());
        identity.sync(guest());
        // Signing out clears the user id, shown as a dash. The locale is fa in both snapshots, so
        // it is not sent again.
        QCOMPARE(gateway.sink->summary(),
                 QStringList({"user_id:-", "property:tier=guest", "property:profile_kind=guest"}));

        gateway.sink->calls.clear();
        // After forget() the same guest snapshot goes out in full, including the unchanged locale.
        identity.forget();
        identity.sync(guest());
        QCOMPARE(gateway.sink->summary(), QStringList({"user_id:-", "property:tier=guest", "property:app_locale=fa",
                                                       "property:profile_kind=guest"}));
    }

    void remembersNothingWithoutAService()
    {
        test::FakeClock clock;
        test::RecordingAnalyticsGateway gateway;
        std::unique_ptr<AnalyticsService> service;
        AnalyticsIdentity identity([&] { return service.get(); });
        identity.sync(signedIn());
        service = AnalyticsService::init(true, gateway);
        identity.sync(signedIn());
        // Five is collection:on plus the four identity values. Had the sync without a service been
        // remembered, the second sync would have sent nothing and left one entry.
        QCOMPARE(gateway.sink->summary().size(), 5);
    }

    void snapshotFromTheSessionAndProfile_data()
    {
        QTest::addColumn<std::optional<Session>>("session");
        QTest::addColumn<std::optional<Profile>>("profile");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("kind");
        const Session free{QStringLiteral("u1"), false, false};
        // Without a session the kids profile is ignored: both tier and kind are guest.
        QTest::newRow("guest") << std::optional<Session>() << std::optional(Profile{true, "kids"}) << "guest" << "guest";
        // Both session flags are set here, and trial wins over premium.
        QTest::newRow("trial") << std::optional(Session{"u1", true, true}) << std::optional(Profile{false, "teen"})
                               << "trial" << "teen";
        QTest::newRow("premium") << std::optional(Session{"u1", false, true}) << std::optional(Profile{false, "adult"})
                                 << "premium" << "adult";
        QTest::newRow("kids profile") << std::optional(free) << std::optional(Profile{true, "adult"}) << "free" << "kids";
        QTest::newRow("no profile") << std::optional(free) << std::optional<Profile>() << "free" << "unknown";
        // Levels match by exact case, so "Adult" is unknown although "adult" is accepted above.
        QTest::newRow("other level") << std::optional(free) << std::optional(Profile{false, "Adult"}) << "free" << "unknown";
    }

    void snapshotFromTheSessionAndProfile()
    {
        QFETCH(std::optional<Session>, session);
        QFETCH(std::optional<Profile>, profile);
        QFETCH(QString, tier);
        QFETCH(QString, kind);
        const auto snapshot = analyticsIdentitySnapshot({session, profile, QStringLiteral("en")});
        QCOMPARE(snapshot.tier, tier);
        QCOMPARE(snapshot.profileKind, kind);
        QCOMPARE(snapshot.locale, QStringLiteral("en"));
        QCOMPARE(snapshot.userId.has_value(), session.has_value());
    }
};

QTEST_MAIN(AnalyticsIdentityTest)
#include "tst_analytics_identity.moc"
