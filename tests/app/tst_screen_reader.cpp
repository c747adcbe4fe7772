/*
 * Runs the whole application in one window, in sample mode, and checks what Qt's accessibility
 * interfaces report about it. initTestCase() launches the application and gets past onboarding
 * once. The tests then share that window, along with the router, the settings, the playback and
 * the signed-in session, so what one test changes in these the next one finds. A test sets the
 * language, moves with go() or selectOn(), lets the event queue empty, and only then questions the
 * QAccessible interfaces of what is shown. The last test uses Reader instead, which keeps asking
 * about objects after their pages have gone.
 */
#include "app/gate/AppBootstrap.h"
#include "app/routing/AppRouter.h"
#include "app/startup/CatalogueModeChoice.h"
#include "app/startup/PlatformLayers.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "core/widgets/buttons/AppButton.h"
#include "features/auth/controllers/AuthController.h"
#include "features/explore/widgets/ExploreTabRow.h"
#include "features/premium/controllers/PremiumController.h"
#include "features/library/data/PlaylistService.h"
#include "features/player/widgets/bodies/VideoPlayerSurface.h"
#include "features/player/widgets/chrome/PlayerControlBar.h"
#include "features/player/widgets/sheets/SliderMenuSheet.h"
#include "features/settings/widgets/SettingsRows.h"
#include "FirstLaunchHome.h"
#include "InterfaceLanguage.h"
#include "l10n/AppLocalizations.h"
#include "main.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassSegmentedControl.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "platform/router/Router.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCoroTask>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <functional>

using namespace zel;

namespace {

// What a screen reader does: it hears of every accessibility event, walks the tree from
// the window, keeps the ids of what it met and asks about them again later, after the
// pages it saw may have gone.
class Reader {
public:
    // The update handler is a plain function pointer with no room for user data, so heard() finds
    // its object through this. It holds one reader at a time: a second one would take the events
    // over from the first.
    static Reader *current;

    // The handler is global to the process, so a Reader hears events from all windows from here
    // until it is destroyed.
    Reader() { current = this; QAccessible::installUpdateHandler(&Reader::heard); }
    ~Reader()
    {
        // The handler is removed before the pointer is cleared, so no event reaches a reader that
        // is being destroyed.
        QAccessible::installUpdateHandler(nullptr);
        current = nullptr;
    }

    void walk(QWidget *window)
    {
        // Starting at depth 0 lets read() go down through the tree until it reaches maxDepth.
        read(QAccessible::queryAccessibleInterface(window), 0);
    }
    // Asks again about everything met so far, as a reader does with the ids it holds.
    void revisit()
    {
        // A copy is walked because read() inserts into m_ids, and changing a set while iterating
        // over it would invalidate the iterators.
        const QSet<QAccessible::Id> ids = m_ids;
        // Passing maxDepth makes read() question this one object and stop before its children. For
        // an id whose object is gone the lookup gives null, which read() refuses at its start.
        for (const QAccessible::Id id : ids)
            read(QAccessible::accessibleInterface(id), maxDepth);
    }

private:
    // Bounds the recursion, and also lets a caller choose how far read() goes: from 0 it reads a
    // whole tree, from 39 an object and its direct children, from 40 the object alone.
    static constexpr int maxDepth = 40;

    static void heard(QAccessibleEvent *event)
    {
        // Starting one short of the limit reads the object of the event and its direct children,
        // not the whole subtree, so a burst of events stays cheap. The events come while widgets
        // are being built or torn down, which is when a stale answer is likeliest.
        if (current)
            current->read(event->accessibleInterface(), maxDepth - 1);
    }

    void read(QAccessibleInterface *iface, int depth)
    {
        // An interface can still exist when the object it describes has been destroyed. isValid()
        // tells that apart, and nothing else may be asked of it then.
        if (!iface || !iface->isValid())
            return;
        // The id is recorded before any question is asked. The answers below are thrown away: what
        // matters is that each question can be asked at this moment without a crash.
        m_ids.insert(QAccessible::uniqueId(iface));
        (void)iface->role();
        (void)iface->state();
        (void)iface->rect();
        for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            (void)iface->text(text);
        (void)iface->relations();
        // The way up is tried as well as the way down, since a parent must cope with being asked
        // about a child while its own list is changing.
        if (QAccessibleInterface *parent = iface->parent())
            (void)parent->indexOfChild(iface);
        // The focused child is only remembered here, not read; the next revisit() asks about it.
        if (QAccessibleInterface *focus = iface->focusChild())
            m_ids.insert(QAccessible::uniqueId(focus));
        if (QAccessibleActionInterface *actions = iface->actionInterface())
            (void)actions->actionNames();
        if (depth >= maxDepth)
            return;
        // The count is asked again on each turn, so a list that shrinks while its children are
        // read is not indexed past its new end.
        for (int i = 0; i < iface->childCount(); ++i)
            read(iface->child(i), depth + 1);
    }

    // Ids are held, not interface pointers: a pointer would dangle once its object was deleted,
    // while an old id can still be looked up. Being a set, it asks once about an object met many
    // times.
    QSet<QAccessible::Id> m_ids;
};

Reader *Reader::current = nullptr;

// Whether a text holds an English word (a technical label such as "HD - 720p" does not).
bool hasEnglishWord(const QString &text)
{
    // Three lower-case Latin letters in a row count as a word. "Play" matches through "lay"; "HD -
    // 720p" has no run longer than the single "p". The expression is static, so it is compiled
    // once.
    static const QRegularExpression word(QStringLiteral("[a-z]{3,}"));
    return text.contains(word);
}

// Gives a widget a readable form for failure messages, the class name and the object name joined
// by '#', as in "QWidget#account". A widget without an object name ends in the bare '#'.
QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u'#' + widget->objectName();
}

// Brings the interface to rest after a change. The first pass delivers what is queued, and
// handlers may call deleteLater() there. processEvents() does not carry out such deletions at this
// loop level, so they are forced by name. The second pass handles what the deletions posted in
// turn. Widget pointers taken before a call may be gone after it.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}

// The program in sample mode with accessibility on, read as a screen reader reads it.
class ScreenReaderTest : public QObject {
    Q_OBJECT

    test::FirstLaunchHome m_home;
    // Created in initTestCase() and deleted in cleanupTestCase(); the tests in between all use the
    // same one.
    QMainWindow *m_window = nullptr;

    void go(const QString &location)
    {
        appRouter().go(location);
        settle();
    }

    // Opens the location and selects the named control there by keys: focus, then Return.
    QWidget *selectOn(const QString &location, const QString &name)
    {
        go(location);
        QWidget *control = nullptr;
        // The lookup is repeated on each poll because the page may still be building when go()
        // returns. On a timeout the result is null, and the caller has to verify it: QVERIFY
        // returns without a value, so it cannot be used in a method that returns a pointer.
        if (!QTest::qWaitFor([&] { return (control = m_window->findChild<QWidget *>(name)) && control->isVisible(); }))
            return nullptr;
        // The key is sent straight to the control, but the focus is set too, so that whatever
        // opens can hand the focus back to it. theFullPlayerHidesWhatIsBehindIt() relies on that.
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        return control;
    }

    // By keys: the language row of Settings, then the other language in its picker.
    void switchLanguageInSettings(const QString &to)
    {
        // Return on the row opens the picker, which is then looked up as the topmost modal over
        // the window.
        QVERIFY(selectOn(QStringLiteral("/settings"), QStringLiteral("appearance-language")));
        QWidget *picker = nullptr;
        QTRY_VERIFY((picker = ModalFocus::topIn(m_window)));
        // The tile is found by not being selected, not by its language. The target therefore has
        // to differ from the language in force; it is only used to check the outcome.
        PickerCheckTile *other = nullptr;
        for (PickerCheckTile *tile : picker->findChildren<PickerCheckTile *>())
            if (!tile->isSelected())
                other = tile;
        QVERIFY(other);
        other->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(other, Qt::Key_Return);
        // The setting is polled because it may change some time after the key press. Settling
        // afterwards lets the pages take up the new language before the caller reads them.
        QTRY_COMPARE(appSettings().languageCode(), to);
        settle();
    }

    // The shown controls a reader is told it can focus.
    QList<QWidget *> shownFocusables() const
    {
        // isVisibleTo() asks whether a widget would show when the window does, so controls
        // scrolled out of view are counted too. The pointers are good only until the pages next
        // change.
        QList<QWidget *> found;
        for (QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (!widget->isEnabled() || !widget->isVisibleTo(m_window))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            // What counts is the focusable state the interface reports, not the focus policy of
            // the widget. Each widget returned has an interface, so callers can use it without a
            // null check.
            if (iface && iface->state().focusable)
                found << widget;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Accessibility is switched on before the window exists, so that code asking whether it is
        // active gets the same answer from the first widget on.
        QAccessible::setActive(true);
        registerPlatformLayers();
        m_window = new QMainWindow;
        m_window->resize(1280, 800);
        // The list is shaped like a real command line, with the program name first and the switch
        // that selects the sample catalogue after it.
        const QStringList arguments{QStringLiteral("zelvanta"), QLatin1String(kSampleCatalogueSwitch)};
        launchApp(*m_window, {catalogueModeFor(arguments)});
        // QApplication::focusWidget() is null while no window is active, and many of the tests
        // send their keys to it.
        QApplication::setActiveWindow(m_window);
        auto *bootstrap = qobject_cast<AppBootstrap *>(m_window->centralWidget());
        QVERIFY(bootstrap);
        // The start runs through the event loop, so the application is there only after a while.
        // The limit is 15 seconds here instead of the 5 that QTRY_VERIFY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap->application() && !bootstrap->gate(), 15000);
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/onboarding"));
        // Onboarding is left through its own Skip button, by keys. Reaching "/" afterwards is the
        // state the tests start from.
        QWidget *skip = m_window->findChild<QWidget *>(QStringLiteral("onboarding-skip"));
        QVERIFY(skip);
        skip->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(skip, Qt::Key_Return);
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
    }

    // Runs after each test row, and waits for the change to finish before the next one starts. A
    // test that sets no language itself, such as aReaderOutlivesThePagesItRead(), therefore runs
    // in Persian.
    void cleanup() { QCoro::waitFor(appSettings().setLanguage(QStringLiteral("fa"))); }

    void cleanupTestCase()
    {
        // The window goes while accessibility is still on and the QApplication still exists, so
        // its widgets are torn down under the same conditions they ran in.
        delete m_window;
        QAccessible::setActive(false);
    }

    // Every control that takes focus reads with a name in the language shown, and, in
    // Persian, with no English description.
    void everyFocusableControlIsNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        const QStringList locations{"/", "/explore", "/library", "/settings", "/auth", "/login", "/register",
                                    "/forgot-password", "/premium", "/downloads", "/album/al1", "/artist/ar1",
                                    "/movie/mv1", "/series/sr1", "/podcast/pc1"};
        // Two languages by fifteen locations make thirty rows, named like "fa /explore", so a
        // failure tells both at once.
        for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")})
            for (const QString &location : locations)
                QTest::addRow("%s %s", qPrintable(language), qPrintable(location)) << language << location;
    }
    void everyFocusableControlIsNamed()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        // The language is set before the move, so the page opens in it.
        QCoro::waitFor(appSettings().setLanguage(language));
        go(location);
        // Offenders are gathered and checked after the loop, so one failure lists all of them and
        // not just the first.
        QStringList unnamed;
        QStringList english;
        for (QWidget *widget : shownFocusables()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(iface);
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << describe(widget);
            const QString description = iface->text(QAccessible::Description);
            // U+2068 is Unicode's first strong isolate, put in front of inserted text whose
            // direction may differ from its surroundings. A Persian description holding one may
            // carry a title in Latin letters, so it is let off.
            if (language == u"fa" && hasEnglishWord(description) && !description.contains(QChar(0x2068)))
                english << describe(widget) + QStringLiteral(": ") + description;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(", "))));
    }

    // The language switched live, in Settings or while Home shows: on Home, every control
    // reads in the new language, the account button included.
    void homeReadsInTheLanguageSwitchedTo_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("inSettings");
        // Four rows: each direction of the switch, made once from Settings and once while Home is
        // showing.
        for (const bool inSettings : {true, false}) {
            const char *where = inSettings ? "in settings" : "on home";
            QTest::addRow("to English %s", where) << QStringLiteral("fa") << QStringLiteral("en") << inSettings;
            QTest::addRow("to Persian %s", where) << QStringLiteral("en") << QStringLiteral("fa") << inSettings;
        }
    }
    void homeReadsInTheLanguageSwitchedTo()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, inSettings);
        // Home built anew in the first language.
        QCoro::waitFor(appSettings().setLanguage(from));
        // Rows end on Home, so going to "/" directly might change nothing. The step through the
        // library makes the second move a real one.
        go(QStringLiteral("/library"));
        go(QStringLiteral("/"));
        QTRY_VERIFY(m_window->findChild<QWidget *>(QStringLiteral("account")));
        if (inSettings) {
            switchLanguageInSettings(to);
            // The picker has closed by now, so Escape goes to whatever took the focus back, and
            // has to lead out of Settings to Home without a go().
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
        } else {
            QCoro::waitFor(appSettings().setLanguage(to));
        }
        settle();

        QStringList misread;
        for (QWidget *widget : shownFocusables()) {
            // No null check is needed: shownFocusables() keeps only widgets that have an
            // interface.
            const QString name = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
            if (!test::readsInLanguage(name, to))
                misread << describe(widget) + QStringLiteral(": ") + name;
        }
        QVERIFY2(misread.isEmpty(), qPrintable(misread.join(QStringLiteral(", "))));
    }

    // Switches read as check boxes with their state, tab rows as tab lists with their
    // tabs, and a picker row with its current choice.
    void controlsReadWithTheirRoleAndState()
    {
        QCoro::waitFor(appSettings().setLanguage(QStringLiteral("fa")));
        go(QStringLiteral("/settings"));
        const QList<SettingsToggleRow *> toggles = m_window->findChildren<SettingsToggleRow *>();
        QVERIFY(!toggles.isEmpty());
        for (SettingsToggleRow *toggle : toggles) {
            // Rows that are not shown are passed over; the list itself was already checked not to
            // be empty.
            if (!toggle->isVisibleTo(m_window))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(toggle);
            QCOMPARE(iface->role(), QAccessible::CheckBox);
            QVERIFY(iface->state().checkable);
            // The state is a set of bit-fields, so the flag is turned into a bool to match the
            // type of isOn(), as QCOMPARE needs both sides to be alike.
            QCOMPARE(bool(iface->state().checked), toggle->isOn());
            QCOMPARE(iface->text(QAccessible::Name), toggle->title());
        }
        auto *languageRow = m_window->findChild<QWidget *>(QStringLiteral("appearance-language"));
        QVERIFY(languageRow);
        // Persian was set at the start of the test, so the row must describe itself by that
        // language's name, written in its own script.
        QCOMPARE(QAccessible::queryAccessibleInterface(languageRow)->text(QAccessible::Description), QStringLiteral("فارسی"));

        go(QStringLiteral("/explore"));
        auto *tabs = m_window->findChild<ExploreTabRow *>();
        QVERIFY(tabs);
        // The tab list is the control inside the row, not the row widget around it.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(tabs->control());
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QStringList read;
        int selected = 0;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *tab = list->child(i);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            // The tree has to agree in both directions: child i names the list as its parent, and
            // the list finds that child again at index i.
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            read << tab->text(QAccessible::Name);
            selected += tab->state().selected ? 1 : 0;
        }
        QStringList labels;
        for (const QString &tab : tabs->shownTabs())
            labels << ExploreTabRow::label(tab);
        // Comparing whole lists checks the order and the number of the tabs as well as their
        // names.
        QCOMPARE(read, labels);
        // Exactly one tab may read as selected: 0 would mean none is announced, 2 that the old one
        // was not released.
        QCOMPARE(selected, 1);
    }

    // While the full player is open, a reader finds nothing showing behind it, only the
    // player and what holds it; once it closes, the page shows again with the focus on
    // the control that opened the player.
    void theFullPlayerHidesWhatIsBehindIt()
    {
        QCoro::waitFor(appSettings().setLanguage(QStringLiteral("en")));
        // The pointer is kept for the end of the test, where the focus must return to this very
        // button. A page rebuilt behind the player would fail that comparison.
        QWidget *play = selectOn(QStringLiteral("/album/al1"), QStringLiteral("detail-action:play"));
        QVERIFY(play);
        QWidget *player = nullptr;
        QTRY_VERIFY((player = m_window->findChild<QWidget *>(QStringLiteral("player-overlay"))) && player->isVisible());
        settle();

        QStringList showingBehind;
        // A std::function, because the lambda calls itself and has to name its own variable. An
        // invisible node ends its branch, so nothing beneath it is asked.
        std::function<void(QAccessibleInterface *)> read = [&](QAccessibleInterface *iface) {
            if (!iface || !iface->isValid() || iface->state().invisible)
                return;
            auto *widget = qobject_cast<QWidget *>(iface->object());
            // A toast is skipped with all it contains, since it may show over the player without
            // belonging to the page behind.
            const bool inToast = widget && qobject_cast<GlassToast *>(widget);
            if (inToast)
                return;
            // Allowed are the player, what is inside it, and the chain of widgets from it up to
            // the window. A page beside the player is none of these, so it is reported, and its
            // visible children after it. Nodes without a widget are not reported, but their
            // children are still read.
            if (widget && !(widget == player || player->isAncestorOf(widget) || widget->isAncestorOf(player)))
                showingBehind << describe(widget);
            for (int i = 0; i < iface->childCount(); ++i)
                read(iface->child(i));
        };
        read(QAccessible::queryAccessibleInterface(m_window));
        QVERIFY2(showingBehind.isEmpty(), qPrintable(showingBehind.join(QStringLiteral(", "))));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!player->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), play);
        QVERIFY(!QAccessible::queryAccessibleInterface(play)->state().invisible);
        // Playback is shared by the tests, so it is stopped here to keep it from running on into
        // the next one.
        demoPlayback().stop();
    }

    // Values are read, in both languages: a slider tells its value, range and step (the
    // seek bar its time as elapsed of total), a toggle whether it is on, a Settings row
    // the value it shows, and a rail's "See all" whose rail it opens.
    void valuesAreRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("seekText");
        // Both patterns are anchored, so the whole text must fit: "1:05 of 3:20" does. Without the
        // Unicode option \d takes only the digits 0 to 9, so Persian digits fail the English row,
        // and the Persian pattern in turn refuses Latin ones.
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("^\\d+:\\d\\d of \\d+:\\d\\d$");
        QTest::newRow("fa") << QStringLiteral("fa") << QStringLiteral("^[۰-۹]+:[۰-۹]{2} از [۰-۹]+:[۰-۹]{2}$");
    }
    void valuesAreRead()
    {
        QFETCH(QString, language);
        QFETCH(QString, seekText);
        QCoro::waitFor(appSettings().setLanguage(language));
        // Taken after the language is set, because the expected texts below are read from it.
        const AppLocalizations &l10n = appLocalizations();

        go(QStringLiteral("/"));
        // The headers are collected afresh on each call, so the wait below sees rails that arrive
        // later. Headers without an action chip have nothing to name and are left out.
        const auto railActions = [this] {
            QList<GlassSectionHeader *> headers;
            for (GlassSectionHeader *header : m_window->findChildren<GlassSectionHeader *>())
                if (header->actionChip() && header->isVisibleTo(m_window))
                    headers << header;
            return headers;
        };
        // At least two rails are needed, or the check that their names differ would prove nothing.
        QTRY_VERIFY(railActions().size() > 1);
        QSet<QString> names;
        for (GlassSectionHeader *header : railActions()) {
            const QString name = QAccessible::queryAccessibleInterface(header->actionChip())->text(QAccessible::Name);
            QCOMPARE(name, l10n.sectionActionName(header->actionChip()->label(), header->titleLabel()->text()));
            names.insert(name);
        }
        // The set drops duplicates. With three rails, two of them read alike, it would hold 2
        // names against 3 headers.
        QCOMPARE(names.size(), railActions().size());

        go(QStringLiteral("/settings"));
        int linkRowsWithValues = 0;
        for (SettingsLinkRow *row : m_window->findChildren<SettingsLinkRow *>()) {
            // Rows showing no value have nothing to read out. The counter makes sure the loop did
            // not pass by skipping them all.
            if (row->value().isEmpty())
                continue;
            ++linkRowsWithValues;
            const QString read = QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description);
            QVERIFY2(read.contains(row->value()), qPrintable(row->objectName() + QStringLiteral(": ") + read));
        }
        QVERIFY(linkRowsWithValues > 0);

        // The sheet is built directly, with no player behind it. Its formatter turns 0.95 into
        // qRound(95), read as "95%", while the value interface must still give the raw 0.95 within
        // the range 0 to 1.
        SliderMenuSheet volume({l10n.playerVolume, 0.95, [](double value) { return QString::number(qRound(value * 100)) + u'%'; },
                                nullptr, 0, 1, std::nullopt});
        QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(volume.slider());
        QCOMPARE(slider->text(QAccessible::Name), l10n.playerVolume);
        QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("95%"));
        QAccessibleValueInterface *value = slider->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 0.95);
        QCOMPARE(value->minimumValue().toDouble(), 0.0);
        QCOMPARE(value->maximumValue().toDouble(), 1.0);
        QVERIFY(value->minimumStepSize().toDouble() > 0);
        // Sets the value through the interface, as a reader would. The sheet must follow to 0.5,
        // and the text must be formatted anew as "50%".
        value->setCurrentValue(0.5);
        QCOMPARE(volume.value(), 0.5);
        QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("50%"));

        QWidget *play = selectOn(QStringLiteral("/album/al1"), QStringLiteral("detail-action:play"));
        QVERIFY(play);
        QWidget *player = nullptr;
        QTRY_VERIFY((player = m_window->findChild<QWidget *>(QStringLiteral("player-overlay"))) && player->isVisible());
        QWidget *seekBar = nullptr;
        QTRY_VERIFY((seekBar = player->findChild<QWidget *>(QStringLiteral("player-seek-bar"))) && seekBar->isVisible());
        QAccessibleInterface *seek = QAccessible::queryAccessibleInterface(seekBar);
        QVERIFY(seek->valueInterface());
        // A time, in seconds: a reader that reads the number alone still reads a time.
        QTRY_VERIFY(demoPlayback().duration().count() > 0);
        // The conversion to seconds as a double keeps the fraction: a length of 83500 ms is
        // expected as 83.5.
        QCOMPARE(seek->valueInterface()->maximumValue().toDouble(),
                 std::chrono::duration<double>(demoPlayback().duration()).count());
        QVERIFY(seek->valueInterface()->minimumStepSize().toDouble() > 0);
        QTRY_VERIFY2(QRegularExpression(seekText).match(seek->text(QAccessible::Value)).hasMatch(),
                     qPrintable(seek->text(QAccessible::Value)));
        QCOMPARE(seek->text(QAccessible::Name), l10n.playerSeekPosition);
        auto *shuffle = player->findChild<QAbstractButton *>(QStringLiteral("player-transport-shuffle"));
        QVERIFY(shuffle);
        // Two presses turn shuffle over and back, so both states are read and it ends as it began.
        // After each press the button is looked up again, because the player may have replaced it.
        for (int press = 0; press < 2; ++press) {
            const bool on = shuffle->isChecked();
            QVERIFY(QAccessible::queryAccessibleInterface(shuffle)->state().checkable);
            QCOMPARE(bool(QAccessible::queryAccessibleInterface(shuffle)->state().checked), on);
            shuffle->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(shuffle, Qt::Key_Return);
            settle();
            QTRY_VERIFY((shuffle = player->findChild<QAbstractButton *>(QStringLiteral("player-transport-shuffle")))
                        && shuffle->isChecked() != on);
        }
        // Repeat reads as on in both of its modes that repeat, and by its mode's name.
        auto *repeat = player->findChild<QAbstractButton *>(QStringLiteral("player-transport-repeat"));
        QVERIFY(repeat);
        // Three turns, for off and the two modes that repeat. Each turn waits until the name
        // differs from the one before, so the next one reads a new mode.
        for (int press = 0; press < 3; ++press) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(repeat);
            const QString mode = face->text(QAccessible::Name);
            QVERIFY(face->state().checkable);
            // Checked in both directions: off must not read as checked, and any other mode must.
            QCOMPARE(bool(face->state().checked), mode != l10n.playerRepeatOff);
            repeat->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(repeat, Qt::Key_Return);
            settle();
            QTRY_VERIFY((repeat = player->findChild<QAbstractButton *>(QStringLiteral("player-transport-repeat")))
                        && QAccessible::queryAccessibleInterface(repeat)->text(QAccessible::Name) != mode);
        }
        demoPlayback().stop();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!player->isVisible());
    }

    // A page that opens with the focus on its header's Back tells a reader where it is:
    // Back reads as Back, described by the page's title, in both languages.
    void backOnArrivalIsDescribedByThePageTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        // Two languages by three pages make six rows.
        for (const char *language : {"en", "fa"})
            for (const char *page : {"playlists", "playlist", "profiles"})
                QTest::addRow("%s %s", language, page) << QString::fromLatin1(language) << QString::fromLatin1(page);
    }
    void backOnArrivalIsDescribedByThePageTitle()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QCoro::waitFor(appSettings().setLanguage(language));
        // The session outlives a row, so only the first one that finds none signs in.
        if (!demoAuthController().session())
            QVERIFY(QCoro::waitFor(demoAuthController().login(QStringLiteral("sara@example.com"), QStringLiteral("secret"))));
        const AppLocalizations &l10n = appLocalizations();
        QString location;
        QString title;
        std::optional<QString> made;
        // Runs on any way out, including the early return of a failed check. It must be declared
        // after the variable it refers to, so that it runs while that still exists. For the two
        // pages that create nothing, the variable stays empty and nothing is deleted.
        const auto removeMade = qScopeGuard([&made] {
            if (made)
                demoPlaylistService().deletePlaylist(*made);
        });
        if (page == QLatin1String("playlists")) {
            location = QStringLiteral("/library/playlists");
            title = l10n.libraryCategoryPlaylists;
        } else if (page == QLatin1String("playlist")) {
            title = language == QLatin1String("fa") ? QStringLiteral("سفر جاده") : QStringLiteral("Road trip");
            // The id is stored as soon as the playlist exists, so the guard removes it even if the
            // page then fails to open.
            made = demoPlaylistService().create(title).id();
            location = QStringLiteral("/library/playlist/") + *made;
        } else {
            location = QStringLiteral("/profiles");
            title = l10n.profileManageTitle;
        }
        go(location);
        QTRY_COMPARE(appRouter().location(), location);
        // Asks for the focus widget afresh each time, since the focus may land only after the page
        // is shown. A match on the localized name is what identifies Back.
        const auto onBack = [] {
            QWidget *focus = QApplication::focusWidget();
            return focus && focus->isVisible()
                   && QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name) == appLocalizations().buttonBack;
        };
        QTRY_VERIFY2(onBack(), qPrintable(location + QStringLiteral(": the focus is on ")
                                           + (QApplication::focusWidget() ? describe(QApplication::focusWidget())
                                                                          : QStringLiteral("nothing"))));
        QAccessibleInterface *back = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QCOMPARE(back->role(), QAccessible::Button);
        QCOMPARE(back->text(QAccessible::Description), title);
    }

    // The bare picture of a film is never where a reader rests: a sheet of the full
    // player closing after the controls hid, or Skip intro going away under the focus
    // while they are hidden, leaves the focus on a named control of the player, the
    // controls up.
    void theFocusNeverRestsOnTheBarePicture_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("sheet");
        // The row's flag picks the branch: the film tests a closing sheet, the series a Skip intro
        // button that goes away.
        QTest::newRow("a sheet closes") << QStringLiteral("/movie/mv1") << true;
        QTest::newRow("Skip intro") << QStringLiteral("/series/sr1") << false;
    }
    void theFocusNeverRestsOnTheBarePicture()
    {
        QFETCH(QString, location);
        QFETCH(bool, sheet);
        QCoro::waitFor(appSettings().setLanguage(QStringLiteral("en")));
        // Films are for members on the trial.
        if (!demoAuthController().session())
            QVERIFY(QCoro::waitFor(demoAuthController().login(QStringLiteral("sara@example.com"), QStringLiteral("secret"))));
        // The trial also lasts beyond a row, so it is started only when premium is still locked.
        if (!demoPlayback().isPremiumUnlocked())
            QVERIFY(QCoro::waitFor(demoPremiumController().startTrial()));
        QVERIFY(selectOn(location, QStringLiteral("detail-action:play")));
        QWidget *player = nullptr;
        QTRY_VERIFY((player = m_window->findChild<QWidget *>(QStringLiteral("player-overlay"))) && player->isVisible());
        // Leaves the player closed for the next row, whichever check ends this one. It copies the
        // pointer, so it has to be made after the player was found. Escape goes to the player
        // itself, as a failed check may have left no focus widget.
        const auto closePlayer = qScopeGuard([player] {
            demoPlayback().stop();
            if (player->isVisible())
                QTest::keyClick(player, Qt::Key_Escape);
            QTRY_VERIFY(!player->isVisible());
        });
        VideoPlayerSurface *surface = nullptr;
        QTRY_VERIFY((surface = player->findChild<VideoPlayerSurface *>()) && surface->isVisible());
        // The picture's own native window takes the keyboard from the main one without a
        // window manager: it is handed back, as the user's window keeps it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // The controls hide of themselves after a while with no input; a key wakes them.
        const auto controlsHide = [surface] {
            return QTest::qWaitFor([surface] { return !surface->controlsVisible(); }, 15000);
        };
        // The key is sent only while the controls are hidden, because with them up it would act on
        // the control in focus. The result tells whether they are up now.
        const auto wake = [surface] {
            if (!surface->controlsVisible())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            return surface->controlsVisible();
        };
        QWidget *opener = nullptr;
        if (sheet) {
            // The speed sheet, from the bar or, where the bar has no room for it, its menu.
            QVERIFY(wake());
            opener = surface->topBar()->findChild<QWidget *>(QStringLiteral("player-bar-speed"));
            if (!opener)
                opener = surface->topBar()->findChild<QWidget *>(QStringLiteral("player-bar-overflow"));
            QTRY_VERIFY(opener && opener->isVisible());
            opener->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(opener, Qt::Key_Return);
            // Several widgets may carry the same object name, so the first visible one is taken,
            // not merely the first found.
            const auto shownNamed = [this](const QString &name) -> QWidget * {
                for (QWidget *widget : m_window->findChildren<QWidget *>(name))
                    if (widget->isVisible())
                        return widget;
                return nullptr;
            };
            const auto speedSheet = [this]() -> QWidget * {
                for (SliderMenuSheet *sheet : m_window->findChildren<SliderMenuSheet *>())
                    if (sheet->isVisible())
                        return sheet;
                return nullptr;
            };
            // Through the overflow menu there is one step more: Return has opened the menu, and
            // its speed item then opens the sheet.
            if (opener->objectName() == QLatin1String("player-bar-overflow")) {
                QWidget *item = nullptr;
                QTRY_VERIFY((item = shownNamed(QStringLiteral("player-menu-speed"))));
                item->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(item, Qt::Key_Return);
            }
            QTRY_VERIFY(speedSheet());
            // The order makes the case: the controls hide while the sheet is open, so when Escape
            // closes it the button that opened it belongs to a hidden bar and cannot simply take
            // the focus back.
            QVERIFY(controlsHide());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!speedSheet());
        } else {
            AppButton *skip = nullptr;
            QTRY_VERIFY((skip = surface->skipButton()));
            QCOMPARE(skip->accessibleName(), QString(appLocalizations().playerSkipIntro));
            QVERIFY(wake());
            skip->setFocus(Qt::OtherFocusReason);
            QVERIFY(controlsHide());
            // Confirms the focus stayed on the button while the controls hid. Only then does its
            // removal take the focus away with it, which is the case under test.
            QCOMPARE(QApplication::focusWidget(), skip);
            QTest::keyClick(skip, Qt::Key_Return);
            QTRY_VERIFY(!surface->skipButton());
        }
        // The focus must be strictly inside the surface, visible, and on a button, check box or
        // slider with a name. The surface itself is refused, and so is a container that merely
        // holds the focus.
        const auto onNamedControl = [surface] {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || focus == surface || !surface->isAncestorOf(focus) || !focus->isVisible())
                return false;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focus);
            const QList<QAccessible::Role> controls{QAccessible::Button, QAccessible::CheckBox, QAccessible::Slider};
            return controls.contains(iface->role()) && !iface->text(QAccessible::Name).isEmpty();
        };
        QTRY_VERIFY2(onNamedControl(), qPrintable(QStringLiteral("the focus is on ")
                                                  + (QApplication::focusWidget() ? describe(QApplication::focusWidget())
                                                                                 : QStringLiteral("nothing"))));
        QVERIFY(surface->controlsVisible());
    }

    // Pages built and dropped while a reader holds on to what it read of them: every
    // question it asks again is answered, or refused for what is gone.
    void aReaderOutlivesThePagesItRead()
    {
        // From here to the end of the test it also hears the events that each move raises, between
        // the walks made on purpose.
        Reader reader;
        const QStringList locations{QStringLiteral("/explore"), QStringLiteral("/"), QStringLiteral("/library"),
                                    QStringLiteral("/explore"), QStringLiteral("/settings"), QStringLiteral("/album/al1")};
        // Three rounds of six visits, with Explore twice in each, so pages are left and opened
        // again while ids from earlier visits are still held.
        for (int round = 0; round < 3; ++round) {
            for (const QString &location : locations) {
                go(location);
                reader.walk(m_window);
                for (QAbstractScrollArea *area : m_window->findChildren<QAbstractScrollArea *>()) {
                    if (!area->isVisible())
                        continue;
                    QScrollBar *bar = area->verticalScrollBar();
                    // Going to the end of the area brings other content into view, which is walked
                    // once it has settled.
                    bar->setValue(bar->maximum());
                    settle();
                    reader.walk(m_window);
                }
                // Now the ids of pages already left are asked about too. There is no check on the
                // answers: the test passes by getting through them without a crash.
                reader.revisit();
            }
        }
    }
};

// Supplies main() with a QApplication. As the Q_OBJECT class is defined in a .cpp file, its moc
// output has to be included below the class.
QTEST_MAIN(ScreenReaderTest)
#include "tst_screen_reader.moc"
