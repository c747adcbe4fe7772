#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassSegmentedControl.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/controls/GlassTextField.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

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

    // A range slider reads the whole range as its value and the thumb that has the
    // keyboard as its number; a reader setting the number moves that thumb.
    void aRangeSliderReadsItsRange()
    {
        ListeningReader reader;
        GlassSlider slider(GlassSlider::Thumbs::two);
        slider.setRange(1990, 2024);
        slider.setDivisions(34);
        slider.setValues(2000, 2010);
        slider.setRangeText([](double start, double end) {
            return QStringLiteral("%1 to %2").arg(std::lround(start)).arg(std::lround(end));
        });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&slider);
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("2000 to 2010"));
        QAccessibleValueInterface *value = face->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toDouble(), 1990.0);
        QCOMPARE(value->maximumValue().toDouble(), 2024.0);
        const double first = value->currentValue().toDouble();
        QVERIFY(first == 2000.0 || first == 2010.0);
        QTest::keyClick(&slider, Qt::Key_Return);
        const double other = value->currentValue().toDouble();
        QCOMPARE(other, first == 2000.0 ? 2010.0 : 2000.0);
        value->setCurrentValue(other == 2000.0 ? 1995.0 : 2015.0);
        QCOMPARE(face->text(QAccessible::Value),
                 other == 2000.0 ? QStringLiteral("1995 to 2010") : QStringLiteral("2000 to 2015"));
    }

    // A field's error becomes its description, and goes with the error. (That the
    // message is read out as it appears is heard through the platform's bridge, in the
    // whole-app tests.)
    void aFieldErrorIsItsDescription()
    {
        ListeningReader reader;
        QWidget form;
        auto *field = new GlassTextField(QStringLiteral("Email"), &form);
        auto *message = new GlassLabel(QStringLiteral("Enter a valid email"), 13, QFont::Normal, &form);
        GlassSemantics::describeFieldError(field, QStringLiteral("Enter a valid email"), message);
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description),
                 QStringLiteral("Enter a valid email"));
        GlassSemantics::describeFieldError(field, QString(), message);
        QCOMPARE(field->accessibleDescription(), QString());
        QVERIFY(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description) != message->text());
    }
};

QTEST_MAIN(KitSemanticsTest)
#include "tst_kit_semantics.moc"
