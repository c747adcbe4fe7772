#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"
#include "core/sync/OfflineMiss.h"
#include "core/widgets/states/StateViews.h"
#include "ManualConnectivity.h"

#include <QPointer>
#include <QTest>
#include <stdexcept>

using namespace zel;
using namespace zel::test;

namespace {

ApiException refusal(int status) { return ApiException(status, QStringLiteral("HTTP_%1").arg(status), {}, {}, {}); }

std::exception_ptr failureNamed(const QString &kind)
{
    if (kind == QLatin1String("refused session"))
        return std::make_exception_ptr(SessionRefusedException(refusal(401)));
    if (kind == QLatin1String("unauthorised"))
        return std::make_exception_ptr(refusal(401));
    if (kind == QLatin1String("server"))
        return std::make_exception_ptr(refusal(500));
    if (kind == QLatin1String("offline miss"))
        return std::make_exception_ptr(OfflineMiss());
    return std::make_exception_ptr(NetworkException(std::make_exception_ptr(std::runtime_error("refused"))));
}

}

class FailureReloadTest : public QObject {
    Q_OBJECT
private slots:
    void aFailedPageReloadsOnceItCanSucceed_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("startOnline");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("onceOnline");
        // The session ended with the failure: loaded again at once, as the signed-out user.
        QTest::newRow("refused session") << "refused session" << true << 1 << 1;
        // A call without a session proves nothing: no reload, or it would run forever.
        QTest::newRow("unauthorised") << "unauthorised" << true << 0 << 0;
        QTest::newRow("server error") << "server" << false << 0 << 0;
        QTest::newRow("connection, offline") << "connection" << false << 0 << 1;
        QTest::newRow("offline miss") << "offline miss" << false << 0 << 1;
        // Failed while still reading online: reloads when the status next comes online.
        QTest::newRow("connection, online") << "connection" << true << 0 << 1;
    }
    void aFailedPageReloadsOnceItCanSucceed()
    {
        QFETCH(QString, failure);
        QFETCH(bool, startOnline);
        QFETCH(int, atOnce);
        QFETCH(int, onceOnline);
        ScopedConnectivity connectivity(startOnline);
        int reloads = 0;
        QPointer<QWidget> state = failureColumn(StateViewTokens::message, {GlassGlyph::error, "Failed", "Try again", "Retry"},
                                                [&reloads] { ++reloads; }, failureNamed(failure));
        QCoreApplication::processEvents();
        QCOMPARE(reloads, atOnce);
        connectivity.setOnline(false);
        connectivity.setOnline(true);
        // A second return of the network reloads nothing more: the reload replaced the state.
        connectivity.setOnline(false);
        connectivity.setOnline(true);
        QCoreApplication::processEvents();
        QCOMPARE(reloads, onceOnline);
        delete state;
    }

    // A state that has gone reloads nothing when the network comes back.
    void aStateGoneReloadsNothing()
    {
        ScopedConnectivity connectivity(false);
        int reloads = 0;
        auto *state = failurePanel({GlassGlyph::error, "Failed", "Try again", "Retry"}, [&reloads] { ++reloads; },
                                   failureNamed("connection"));
        connectivity.setOnline(true);
        delete state;
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 0);
    }
};

QTEST_MAIN(FailureReloadTest)
#include "tst_failure_reload.moc"
