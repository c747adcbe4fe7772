// test-needs: session-bus
#include "core/storage/SecureStore.h"

#include <QTest>
#include <QCoroTask>

using namespace zel;

// Against the real Secret Service of a private session bus with an unlocked keyring.
class KeychainSecureStoreTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripsTheSessionEntry()
    {
        KeychainSecureStore store(QStringLiteral("zelvanta-test"));
        const QString key = QStringLiteral("zel.session.v1");
        const QString session = QStringLiteral(R"({"access_token":"a","refresh_token":"r"})");

        QCoro::waitFor(store.write(key, session));
        QCOMPARE(QCoro::waitFor(store.read(key)), std::optional<QString>(session));

        QCoro::waitFor(store.remove(key));
        QCOMPARE(QCoro::waitFor(store.read(key)), std::optional<QString>());
        QCoro::waitFor(store.remove(key)); // deleting a missing entry is not an error
    }
};

QTEST_GUILESS_MAIN(KeychainSecureStoreTest)
#include "tst_keychain_secure_store.moc"
