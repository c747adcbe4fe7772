/*
 * Exercises reading a session from JSON, writing it back, copying it with changes and asking
 * whether premium is active at a given moment. Tests that read JSON start from the same minimal
 * object and add, replace or remove members, so a failing check points at the member touched. Bad
 * required texts and flags of the wrong type must throw, while unusable optional values must read
 * as absent. The tests share no state: each one builds its own JSON and sessions.
 */
#include "base/AppException.h"
#include "FakeClock.h"
#include "features/auth/data/Session.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;

namespace {

// Holds just the five texts the read insists on. A new required member has to be added here too,
// or every test that reads this object as it stands will throw.
QJsonObject minimalSession()
{
    return QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}, {"user_id", "u1"},
                       {"display_name", "Sara"}, {"email", "sara@example.com"}};
}

}

class SessionTest : public QObject {
    Q_OBJECT
private slots:
    // Five keys with two faults each, plus three flags of the wrong type, give thirteen rows.
    void requiredTextsAndFlagTypesFailTheRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        for (const char *key : {"access_token", "refresh_token", "user_id", "display_name", "email"}) {
            // Undefined is the marker for an absent member; the test body turns it into a removal
            // of the key.
            QTest::addRow("%s missing", key) << QString::fromLatin1(key) << QJsonValue(QJsonValue::Undefined);
            QTest::addRow("%s a number", key) << QString::fromLatin1(key) << QJsonValue(5);
        }
        QTest::newRow("has_premium as text") << "has_premium" << QJsonValue("true");
        QTest::newRow("is_trial as number") << "is_trial" << QJsonValue(1);
        QTest::newRow("trial_eligible as text") << "trial_eligible" << QJsonValue("no");
    }
    void requiredTextsAndFlagTypesFailTheRead()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject json = minimalSession();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        // Passes only when a FormatException is thrown, so a silent fallback to a default fails
        // the row.
        QVERIFY_THROWS_EXCEPTION(FormatException, sessionFromJson(json));
    }

    void optionalMembersReadLeniently()
    {
        const Session plain = sessionFromJson(minimalSession());
        // Trial eligibility defaults to true when the member is absent, unlike the premium and
        // trial flags, which default to false.
        QVERIFY(plain.trialEligible);
        QVERIFY(!plain.hasPremium);
        QVERIFY(!plain.onTrial);
        QVERIFY(!plain.username && !plain.avatarUrl && !plain.expiresAt);

        QJsonObject json = minimalSession();
        // A username of blanks only counts as none, and one with blanks around it is trimmed, as
        // the check with "  sara " shows further down.
        json.insert("username", "   ");
        json.insert("avatar_url", 5);
        json.insert("expires_at", "not a date");
        json.insert("premium_expires_at", "2026-03-01T10:00:00Z");
        // Dates may come as ISO text or as milliseconds since 1970; this number is 2026-01-01
        // 00:00 UTC.
        json.insert("trial_ends_at", 1767225600000.0);
        // Null is treated like an absent flag and takes the default, whereas a text or a number in
        // the same place makes the read throw.
        json.insert("has_premium", QJsonValue::Null);
        json.insert("trial_eligible", QJsonValue::Null);
        const Session session = sessionFromJson(json);
        QVERIFY(!session.username);
        QVERIFY(!session.avatarUrl);
        QVERIFY(!session.expiresAt);
        QCOMPARE(session.premiumExpiry, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(session.trialEnd, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(!session.hasPremium);
        QVERIFY(session.trialEligible);

        json.insert("username", "  sara ");
        QCOMPARE(sessionFromJson(json).username, std::optional<QString>("sara"));
        // The seed follows the e-mail, the same in every run.
        QCOMPARE(sessionFromJson(json).artSeed, plain.artSeed);
    }

    void premiumEndsAtItsExpiry()
    {
        test::FakeClock clock;
        Session session = sessionFromJson(minimalSession());
        QVERIFY(!session.isPremiumActiveAt(clock.now()));
        session.hasPremium = true;
        // Without an expiry the flag alone decides, so premium has no end.
        QVERIFY(session.premiumActive());
        session.premiumExpiry = clock.now();
        // The expiry moment itself is already outside the premium period; one millisecond earlier
        // is still inside.
        QVERIFY(!session.isPremiumActiveAt(clock.now()));
        QVERIFY(session.isPremiumActiveAt(clock.now().addMSecs(-1)));
        QVERIFY(!session.premiumActive());
    }

    // Dates given as numbers beyond any time a clock shows are read as none, never cast
    // as they stand: a premium session stays premium.
    void extremeNumericDatesReadAsNone_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("read");
        QTest::newRow("an ordinary time") << 1767225600000.0 << true;
        QTest::newRow("the year 9999") << 253402300799999.0 << true;
        // One millisecond after the last moment of the year 9999, the row above, so the two rows
        // pin the upper limit exactly.
        QTest::newRow("past the year 9999") << 253402300800000.0 << false;
        QTest::newRow("before the year 1") << -62135596800001.0 << false;
        // This value still fits a signed 64-bit integer, so a check for integer overflow alone
        // would let it through; the limit has to be the calendar range.
        QTest::newRow("just below 2^63") << 9.2e18 << false;
        QTest::newRow("1e19") << 1e19 << false;
        QTest::newRow("-1e19") << -1e19 << false;
        QTest::newRow("1e300") << 1e300 << false;
    }
    void extremeNumericDatesReadAsNone()
    {
        QFETCH(double, value);
        QFETCH(bool, read);
        QJsonObject json = minimalSession();
        json.insert("has_premium", true);
        json.insert("premium_expires_at", value);
        json.insert("expires_at", value);
        json.insert("trial_ends_at", value);
        const Session session = sessionFromJson(json);
        QCOMPARE(session.premiumExpiry.has_value(), read);
        QCOMPARE(session.expiresAt.has_value(), read);
        QCOMPARE(session.trialEnd.has_value(), read);
        // Accepted values lie far below 2^53, so the way through double is exact and can be
        // compared for equality. A rejected expiry leaves premium without an end, hence still
        // active now.
        if (read)
            QCOMPARE(double(session.premiumExpiry->toMSecsSinceEpoch()), value);
        else
            QVERIFY(session.isPremiumActiveAt(QDateTime::currentDateTimeUtc()));
    }

    void copyWithKeepsTokensAndHonoursClearFlags()
    {
        QJsonObject json = minimalSession();
        json.insert("username", "sara");
        json.insert("premium_expires_at", "2026-03-01T10:00:00Z");
        const Session session = sessionFromJson(json);

        // The username and the premium expiry get both a new value and their clear flag; the flag
        // must win.
        const Session renamed = session.copyWith({.displayName = QStringLiteral("S"), .username = QStringLiteral("x"),
                                                  .premiumExpiry = QDateTime::currentDateTimeUtc(),
                                                  .clearUsername = true, .clearPremiumExpiry = true});
        QCOMPARE(renamed.displayName, QStringLiteral("S"));
        QVERIFY(!renamed.username);
        QVERIFY(!renamed.premiumExpiry);
        QCOMPARE(renamed.accessToken, session.accessToken);
        QCOMPARE(renamed.email, session.email);
        // An empty change set must give an equal session, which shows that fields left unset are
        // carried over.
        QCOMPARE(session.copyWith({}), session);
    }

    void writesExactlyTheThirteenKeysAndReadsThemBack()
    {
        QJsonObject json = minimalSession();
        // An unknown member is ignored by the read and so must not turn up among the written keys.
        json.insert("extra", "kept by the server only");
        json.insert("trial_ends_at", "2026-02-01T00:00:00Z");
        const Session session = sessionFromJson(json);
        const QJsonObject written = sessionToJson(session);
        QStringList keys{"access_token", "refresh_token", "expires_at", "user_id", "display_name", "email",
                         "username", "avatar_url", "has_premium", "premium_expires_at", "is_trial",
                         "trial_ends_at", "trial_eligible"};
        // QJsonObject returns its keys sorted, so the expected list is sorted before the
        // comparison.
        keys.sort();
        QCOMPARE(written.keys(), keys);
        // An absent optional is written as null instead of being left out, which keeps the set of
        // keys constant.
        QVERIFY(written.value("username").isNull());
        QCOMPARE(sessionFromJson(written), session);
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
