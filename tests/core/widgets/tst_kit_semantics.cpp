#include "platform/glass/GlassSegmentedControl.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace zel;

namespace {

// Reads what every accessibility event is about, as a screen reader's bridge does.
void readEvent(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || !iface->isValid())
        return;
    (void)iface->role();
    (void)iface->state();
    (void)iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    for (int i = 0; i < iface->childCount(); ++i)
        (void)iface->child(i);
}

struct ListeningReader {
    ListeningReader()
    {
        QAccessible::setActive(true);
        QAccessible::installUpdateHandler(readEvent);
    }
    ~ListeningReader()
    {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
    }
};

}

class KitSemanticsTest : public QObject {
    Q_OBJECT
private slots:
    // The segments of a tab row read as tabs; pressing one selects it; once the row is
    // gone, the ids a reader kept of its tabs lead nowhere.
    void segmentsAreTabsThatGoWithTheirRow()
    {
        ListeningReader reader;
        auto *row = new GlassSegmentedControl({{QStringLiteral("Discover")}, {QStringLiteral("Music")}});
        row->resize(row->sizeHint());
        row->setSelectedIndex(1);
        QSignalSpy chosen(row, &GlassSegmentedControl::segmentSelected);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface *discover = list->child(0);
        QCOMPARE(discover->role(), QAccessible::PageTab);
        QCOMPARE(discover->text(QAccessible::Name), QStringLiteral("Discover"));
        QVERIFY(!discover->state().selected);
        QVERIFY(list->child(1)->state().selected);
        discover->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(row->selectedIndex(), 0);
        QVERIFY(discover->state().selected);

        const QAccessible::Id id = QAccessible::uniqueId(discover);
        delete row;
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
    }
};

QTEST_MAIN(KitSemanticsTest)
#include "tst_kit_semantics.moc"
