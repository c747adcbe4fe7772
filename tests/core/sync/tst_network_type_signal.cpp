/*
 * Checks how NetworkTypeSignal turns the connection types of a device into two answers, onWifi and
 * onCellular, each of which is yes, no or unknown. The signal is given a factory for its source,
 * and the tests pass one that makes a FakeSource or none at all. Types reach the signal in two
 * ways: read from the source on attach, or reported by it later. Until one of these happens both
 * answers stay unknown.
 */
#include "base/NetworkTypeSignal.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;

namespace {

class FakeSource final : public ConnectionTypeSource {
public:
    // An empty optional means the types are not known yet, which differs from a list holding none,
    // a known lack of connection.
    std::optional<QList<ConnectionType>> current() const override { return initial; }
    void report(const QList<ConnectionType> &types) { emit typesChanged(types); }
    // Has to be set inside the factory, before the signal gets the source, for attach to see it.
    std::optional<QList<ConnectionType>> initial;
};

using Answer = std::optional<bool>;

}

class NetworkTypeSignalTest : public QObject {
    Q_OBJECT
private slots:
    void answersFollowTheLinkTypes_data()
    {
        using T = ConnectionType;
        QTest::addColumn<QList<ConnectionType>>("types");
        QTest::addColumn<Answer>("onWifi");
        QTest::addColumn<Answer>("onCellular");
        QTest::newRow("wifi") << QList{T::wifi} << Answer(true) << Answer(false);
        QTest::newRow("ethernet") << QList{T::ethernet} << Answer(true) << Answer(false);
        // A medium that cannot be named counts as wifi, not as cellular.
        QTest::newRow("unknown medium") << QList{T::other} << Answer(true) << Answer(false);
        QTest::newRow("mobile") << QList{T::mobile} << Answer(false) << Answer(true);
        // Wifi wins over mobile when both are up, so the two answers are not both true.
        QTest::newRow("mobile and wifi") << QList{T::mobile, T::wifi} << Answer(true) << Answer(false);
        // Here and when disconnected both answers are a definite no, which is not the same as
        // unknown.
        QTest::newRow("bluetooth") << QList{T::bluetooth} << Answer(false) << Answer(false);
        QTest::newRow("disconnected") << QList{T::none} << Answer(false) << Answer(false);
    }
    void answersFollowTheLinkTypes()
    {
        QFETCH(QList<ConnectionType>, types);
        QFETCH(Answer, onWifi);
        QFETCH(Answer, onCellular);
        // Only borrowed: the signal receives the owning pointer, and this one is used to send a
        // report after attach.
        FakeSource *source = nullptr;
        NetworkTypeSignal signal([&] {
            auto created = std::make_unique<FakeSource>();
            source = created.get();
            return created;
        });
        signal.attach();
        // The source was made without initial types, so attaching alone leaves both answers empty.
        QCOMPARE(signal.onWifi(), Answer());
        QCOMPARE(signal.onCellular(), Answer());
        QSignalSpy changed(&signal, &ChangeNotifier::changed);
        source->report(types);
        QCOMPARE(signal.onWifi(), onWifi);
        QCOMPARE(signal.onCellular(), onCellular);
        // One report gives one notification, although both answers went from unknown to known.
        QCOMPARE(changed.size(), 1);
    }

    void attachReadsTheCurrentTypesOnceAndOnlyOnce()
    {
        int created = 0;
        NetworkTypeSignal signal([&] {
            ++created;
            auto source = std::make_unique<FakeSource>();
            source->initial = QList{ConnectionType::mobile};
            return source;
        });
        signal.attach();
        // The second attach must not build another source, so the count stays at 1.
        signal.attach();
        QCOMPARE(created, 1);
        QCOMPARE(signal.onCellular(), Answer(true));
    }

    void withoutAPlatformBackendBothAnswersStayUnknown()
    {
        // The factory may return a null pointer, and attach has to accept that without a source to
        // read or listen to.
        NetworkTypeSignal signal([] { return std::unique_ptr<ConnectionTypeSource>(); });
        signal.attach();
        QCOMPARE(signal.onWifi(), Answer());
        QCOMPARE(signal.onCellular(), Answer());
    }
};

QTEST_GUILESS_MAIN(NetworkTypeSignalTest)
#include "tst_network_type_signal.moc"
