/*
 * Exercises the rule that decides whether a downloaded item may be played, with and without a
 * connection. Each test builds an in-memory preference store, a check store over it and, where
 * playback is decided, an entitlement given a fake premium check and a 7-day window. Time is
 * always passed in, so results never depend on the real clock.
 */
#include "core/downloads/OfflineEntitlement.h"

#include <QTest>

using namespace zel;

namespace {

DownloadItem premiumDownload(bool premium = true)
{
    DownloadItem item;
    item.id = item.mediaId = QStringLiteral("mv1");
    item.kind = MediaKind::movie;
    item.status = DownloadItemStatus::done;
    item.isPremium = premium;
    return item;
}

// Fixed in UTC because the stored times in the rows below are measured against it to the
// millisecond.
const QDateTime kNow(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

// Runs canPlay to completion; the premium checks used here never suspend.
bool canPlayNow(OfflineEntitlement &entitlement, const DownloadItem &item, bool online)
{
    std::optional<bool> result;
    // The lambda captures nothing and takes its state as parameters, since a coroutine's frame
    // keeps its parameters but not the closure. The referenced entitlement and result must outlive
    // the run.
    auto run = [](OfflineEntitlement &e, DownloadItem item, bool online, std::optional<bool> &out) -> QCoro::Task<void> {
        out = co_await e.canPlay(std::move(item), online, kNow);
    };
    run(entitlement, item, online, result);
    // A check that suspended would return here with the result still empty.
    Q_ASSERT(result);
    return *result;
}

}

class OfflineEntitlementTest : public QObject {
    Q_OBJECT
private slots:
    void offlineWindowCountsFromTheLastPositiveCheck_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("playable");
        QTest::newRow("never checked") << QString() << false;
        // The limit is inclusive: 15 January 12:00 less 7 days is exactly 8 January 12:00, and one
        // millisecond earlier fails.
        QTest::newRow("exactly 7 days ago") << QStringLiteral("2026-01-08T12:00:00.000Z") << true;
        QTest::newRow("7 days and 1 ms ago") << QStringLiteral("2026-01-08T11:59:59.999Z") << false;
        // 14:00 at +03:00 is 11:00 UTC, an hour before kNow. Read without its offset it would lie
        // in the future and be refused.
        QTest::newRow("an hour ago, other offset") << QStringLiteral("2026-01-15T14:00:00+03:00") << true;
        QTest::newRow("in the future") << QStringLiteral("2026-01-15T12:00:01.000Z") << false;
        QTest::newRow("not a time") << QStringLiteral("yesterday") << false;
    }
    void offlineWindowCountsFromTheLastPositiveCheck()
    {
        QFETCH(QString, stored);
        QFETCH(bool, playable);
        MemoryKeyValueStore preferences;
        // An empty row leaves the key unset, which is the state before a first check.
        if (!stored.isEmpty())
            preferences.setString(PrefsOfflineEntitlementCheckStore::kKey, stored);
        PrefsOfflineEntitlementCheckStore checks(preferences);
        int premiumChecks = 0;
        OfflineEntitlement entitlement([&]() -> QCoro::Task<bool> { ++premiumChecks; co_return true; }, checks,
                                       7);
        QCOMPARE(canPlayNow(entitlement, premiumDownload(), false), playable);
        // An item that isn't premium plays in every row, whatever time is stored.
        QVERIFY(canPlayNow(entitlement, premiumDownload(false), false));
        QCOMPARE(premiumChecks, 0); // offline, the server is never asked
    }

    void onlineTheServerDecidesAndOnlyYesIsRecorded()
    {
        MemoryKeyValueStore preferences;
        PrefsOfflineEntitlementCheckStore checks(preferences);
        // Captured by reference, so changing it below changes the next answer from the same
        // entitlement.
        bool premium = false;
        OfflineEntitlement entitlement([&]() -> QCoro::Task<bool> { co_return premium; }, checks, 7);
        QVERIFY(!canPlayNow(entitlement, premiumDownload(), true));
        QVERIFY(!checks.lastPremiumTrueAt());
        premium = true;
        QVERIFY(canPlayNow(entitlement, premiumDownload(), true));
        QCOMPARE(checks.lastPremiumTrueAt(), std::optional<QDateTime>(kNow));
        QCOMPARE(preferences.getString(PrefsOfflineEntitlementCheckStore::kKey),
                 std::optional<QString>(QStringLiteral("2026-01-15T12:00:00.000Z")));
    }

    // Kept with the account that was signed in: another account, or none, finds no
    // check; the account itself finds it again.
    void aCheckBelongsToItsAccount()
    {
        MemoryKeyValueStore preferences;
        // Each call builds a new store, so a time is found again only if it was kept in the shared
        // preferences.
        PrefsOfflineEntitlementCheckStore(preferences, QStringLiteral("u-1")).setLastPremiumTrueAt(kNow);
        QCOMPARE(PrefsOfflineEntitlementCheckStore(preferences, QStringLiteral("u-1")).lastPremiumTrueAt(),
                 std::optional<QDateTime>(kNow));
        QVERIFY(!PrefsOfflineEntitlementCheckStore(preferences, QStringLiteral("u-2")).lastPremiumTrueAt());
        QVERIFY(!PrefsOfflineEntitlementCheckStore(preferences, QString()).lastPremiumTrueAt());
        // Signed out, nothing is recorded for anyone.
        PrefsOfflineEntitlementCheckStore(preferences, QString()).setLastPremiumTrueAt(kNow.addDays(1));
        // The signed-out write used a time one day later, so if it had reached this account the
        // value would differ.
        QCOMPARE(PrefsOfflineEntitlementCheckStore(preferences, QStringLiteral("u-1")).lastPremiumTrueAt(),
                 std::optional<QDateTime>(kNow));
        // A time kept before accounts were told apart belongs to no account.
        MemoryKeyValueStore older;
        older.setString(PrefsOfflineEntitlementCheckStore::kKey, QStringLiteral("2026-01-15T12:00:00.000Z"));
        QVERIFY(!PrefsOfflineEntitlementCheckStore(older, QStringLiteral("u-1")).lastPremiumTrueAt());
    }
};

QTEST_GUILESS_MAIN(OfflineEntitlementTest)
#include "tst_offline_entitlement.moc"
