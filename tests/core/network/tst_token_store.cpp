/*
 * Exercises TokenStore and DeviceIdentity over in-memory stores. Sessions are written as JSON
 * through the TokenStore, and the raw entry is inspected in the secure store beneath it to see
 * what was kept or deleted. The cases separate three kinds of trouble: a field of the wrong type,
 * an unreadable entry and a store that fails. The store calls are tasks, so runTask or failureOf
 * drives each one to its end.
 */
#include "RunTask.h"
#include "core/network/DeviceIdentity.h"
#include "core/network/TokenStore.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zel;

namespace {

const QString kSessionKey = QString::fromLatin1(TokenStore::kSessionKey);

}

class TokenStoreTest : public QObject {
    Q_OBJECT
private slots:
    void handsOutTheStoredTokens()
    {
        MemorySecureStore secure;
        TokenStore store(secure);
        // With nothing stored the result is an empty optional, not a failure.
        QCOMPARE(test::runTask(store.accessToken()), std::optional<QString>());

        const QJsonObject session{{QStringLiteral("access_token"), QStringLiteral("a1")},
                                  {QStringLiteral("refresh_token"), QStringLiteral("r1")},
                                  {QStringLiteral("user_id"), QStringLiteral("u1")}};
        test::runTask(store.writeSessionJson(session));
        // The whole session is one JSON text under one key, so fields such as user_id survive next
        // to the tokens.
        QCOMPARE(QJsonDocument::fromJson(secure.entries().value(kSessionKey).toUtf8()).object(), session);
        QCOMPARE(test::runTask(store.readSessionJson()), std::optional(session));
        QCOMPARE(test::runTask(store.accessToken()), std::optional<QString>(QStringLiteral("a1")));
        QCOMPARE(test::runTask(store.refreshToken()), std::optional<QString>(QStringLiteral("r1")));

        // Writing replaces the session instead of merging into it: r1 from the first write is gone
        // afterwards.
        test::runTask(store.writeSessionJson({{QStringLiteral("access_token"), QStringLiteral("a2")}}));
        QCOMPARE(test::runTask(store.accessToken()), std::optional<QString>(QStringLiteral("a2")));
        QCOMPARE(test::runTask(store.refreshToken()), std::optional<QString>());

        test::runTask(store.clear());
        QVERIFY(secure.entries().isEmpty());
        QCOMPARE(test::runTask(store.readSessionJson()), std::optional<QJsonObject>());
    }

    void aTokenThatIsNotTextFails()
    {
        MemorySecureStore secure;
        TokenStore store(secure);
        test::runTask(store.writeSessionJson({{QStringLiteral("access_token"), 42}}));
        QVERIFY(test::failureOf<FormatException>(store.accessToken()));
        // The entry is still a valid JSON object, so a wrongly typed field fails the read without
        // deleting the session.
        QVERIFY(secure.entries().contains(kSessionKey));
    }

    void aCorruptEntryIsDeleted_data()
    {
        QTest::addColumn<QString>("stored");
        // Valid JSON is not sufficient: a list or a bare string counts as corrupt because a
        // session has to be an object.
        QTest::newRow("list") << "[\"a\",\"b\"]";
        QTest::newRow("text") << "\"token\"";
        QTest::newRow("not json") << "access_token=abc";
        QTest::newRow("truncated") << "{\"access_token\":\"ab";
        QTest::newRow("empty") << "";
    }
    void aCorruptEntryIsDeleted()
    {
        QFETCH(QString, stored);
        MemorySecureStore secure;
        // Writes past the TokenStore, which could only produce well-formed objects.
        test::runTask(secure.write(kSessionKey, stored));
        TokenStore store(secure);

        QCOMPARE(test::runTask(store.readSessionJson()), std::optional<QJsonObject>());
        QVERIFY(!secure.entries().contains(kSessionKey));
    }

    void aFailingKeychainIsReportedAndDeletesNothing()
    {
        MemorySecureStore secure;
        TokenStore store(secure);
        test::runTask(store.writeSessionJson({{QStringLiteral("access_token"), QStringLiteral("a1")}}));
        secure.setFailing(true);

        // A store failure must surface as an error. If it were treated like a corrupt entry, a
        // temporary failure would delete the session.
        QVERIFY(test::failureOf<SecureStoreException>(store.readSessionJson()));
        QVERIFY(test::failureOf<SecureStoreException>(store.accessToken()));

        // Reading a1 again once the store recovers shows that the failed reads left the entry in
        // place.
        secure.setFailing(false);
        QCOMPARE(test::runTask(store.accessToken()), std::optional<QString>(QStringLiteral("a1")));
    }

    void deviceIdIsARandomVersion4UuidMadeOnce()
    {
        // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
        // variant. Upper case and braces do not match.
        static const QRegularExpression uuid4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> ids;
        for (int i = 0; i < 64; ++i) {
            // A new store on each pass forces a new id. With a shared store the saved id would
            // come back and the set would end with one entry, not 64.
            MemoryKeyValueStore preferences;
            DeviceIdentity identity(preferences);
            const QString id = identity.id();
            QVERIFY2(uuid4.match(id).hasMatch(), qPrintable(id));
            QCOMPARE(identity.id(), id);
            QCOMPARE(preferences.getString(QString::fromLatin1(DeviceIdentity::kIdKey)), std::optional(id));
            ids.insert(id);
        }
        QCOMPARE(ids.size(), 64);
        QCOMPARE(DeviceIdentity::name(), QStringLiteral("ZELVANTA Linux"));
    }

    void aStoredDeviceIdIsKept()
    {
        MemoryKeyValueStore preferences;
        preferences.setString(QString::fromLatin1(DeviceIdentity::kIdKey), QStringLiteral("kept-id"));
        QCOMPARE(DeviceIdentity(preferences).id(), QStringLiteral("kept-id"));
    }
};

QTEST_GUILESS_MAIN(TokenStoreTest)
#include "tst_token_store.moc"
