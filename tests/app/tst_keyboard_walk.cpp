// test-runs: long, 30 rows a part
// test-limit: 600
// Its rows share one window walked through onboarding: a process per row would pay that
// walk for each, so they run in parts, each walking it once.
#include "ArrowReach.h"
#include "FirstLaunchHome.h"
#include "InterfaceLanguage.h"
#include "KeyboardWalkSupport.h"
#include "RenderedContrast.h"
#include "SampleModeLaunch.h"
#include "Screenshots.h"
#include "SettleWait.h"
#include "app/gate/AppBootstrap.h"
#include "app/routing/AppRouter.h"
#include "core/account/ProfilePinRepository.h"
#include "core/cache/AppCache.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/FocusTree.h"
#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusRegistry.h"
#include "core/focus/SectionFocusScope.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/pin/ProfilePinPad.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/home/widgets/HomeSkeleton.h"
#include "features/library/data/PlaylistService.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QAccessible>
#include <QApplication>
#include <QCoroTask>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>
#include <array>
#include <tuple>

using namespace zel;
using zel::test::accessibleNameOf;
using zel::test::addLanguageRowsWith;
using zel::test::contains;
using zel::test::describe;
using zel::test::screenshotPath;
using zel::test::sectionAround;
using zel::test::showsPlaceholders;

namespace {

// Which item of which section the widget is: the same for a card built anew, in either
// language.
QString itemKeyOf(QWidget *widget)
{
    const QWidget *item = widget ? SectionFocusItem::itemAround(widget) : nullptr;
    const QWidget *section = sectionAround(widget);
    return item && section ? SectionFocusScope::of(section)->sectionId() + u':' + *SectionFocusItem::idOf(item) : QString();
}


// Whether the user sees the widget: shown, its middle inside the window and inside
// every scroll viewport and container around it, and no other widget over it there.
bool seenByUser(QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    const QPoint middle = widget->rect().center();
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (!w->rect().contains(widget->mapTo(w, middle)))
            return false;
    QWidget *window = widget->window();
    QWidget *top = window->childAt(widget->mapTo(window, middle));
    return top && (top == widget || widget->isAncestorOf(top));
}

// What is wrong with the focus on arrival in the area, or nothing: it must be on a
// control the user sees, read by its name in the interface's language, never on the
// window or a container without a role of its own.
QString arrivalFault(QWidget *area, QWidget *focus)
{
    if (!contains(area, focus) || focus == area || focus->isWindow())
        return QStringLiteral("not on a control of the screen");
    if (!seenByUser(focus))
        return QStringLiteral("not seen by the user");
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
    static const QSet<QAccessible::Role> containers{QAccessible::NoRole, QAccessible::Window, QAccessible::Client,
                                                    QAccessible::Pane, QAccessible::Grouping, QAccessible::ScrollBar};
    if (!face || containers.contains(face->role()))
        return QStringLiteral("on a bare container");
    const QString name = face->text(QAccessible::Name);
    if (name.trimmed().isEmpty())
        return QStringLiteral("without a name");
    if (!test::readsInLanguage(name, appSettings().languageCode()))
        return QStringLiteral("named in another language");
    return {};
}


}

// The whole program in sample mode, driven by the keyboard alone: on every routed screen
// and every modal layer, in both languages, focus arrives on a visible named control,
// the arrow keys reach every control from there, and Escape goes back.
class KeyboardWalkTest : public QObject {
    Q_OBJECT

    test::FirstLaunchHome m_home;
    QMainWindow *m_window = nullptr;
    QString m_playlistId;

    // Keys, loads and first focus act through queued work and frames: the walk looks once
    // the window says it has settled.
    void settle() const { test::settleWalked(m_window); }

    void setLanguage(const QString &code) { QCoro::waitFor(appSettings().setLanguage(code)); }

    QList<QWidget *> controlsIn(QWidget *area) const { return test::controlsIn(area); }


    void expectFocusOnArrival(QWidget *area)
    {
        QTRY_VERIFY2(arrivalFault(area, QApplication::focusWidget()).isEmpty(),
                     qPrintable(arrivalFault(area, QApplication::focusWidget()) + QStringLiteral(": ")
                                + describe(QApplication::focusWidget())));
    }

    // From the focus, every control of the area is reached by arrow moves (the real
    // traversal, key by key); inside a layer, no arrow leaves it.
    void expectArrowsReachEverything(QWidget *area, bool modal)
    {
        const test::ArrowReach reach = test::walkEveryArrow(m_window, area, modal);
        QVERIFY2(reach.escape.isEmpty(), qPrintable(reach.escape));
        QVERIFY2(reach.unreached.isEmpty(), qPrintable(QStringLiteral("not reached by arrows: ") + reach.unreached.join(u"; ")));
    }

    void shoot(const QString &name)
    {
        zel::test::writeScreenshot(
            m_window->grab(), QStringLiteral("keyboard-%1-%2.png").arg(name, appSettings().languageCode()));
    }

    void arriveAt(const QString &location) { test::arriveAt(m_window, location); }

    // Home, with the focus on the account button at its top.
    void startOnHomesAccountButton()
    {
        arriveAt(QStringLiteral("/"));
        QWidget *account = nullptr;
        QTRY_VERIFY((account = shown(QStringLiteral("account"))));
        account->setFocus(Qt::OtherFocusReason);
        settle();
    }

    QWidget *shown(const QString &name) const
    {
        for (QWidget *widget : m_window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // A control shown under the name (a name ending in "*": whose name begins so), or
    // the first control inside the widget shown under it.
    QWidget *shownControl(const QString &name) const
    {
        for (QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !matches(widget, name))
                continue;
            if (FocusTree::isCandidate(widget))
                return widget;
            if (const QList<QWidget *> inside = controlsIn(widget); !inside.isEmpty())
                return inside.first();
        }
        return nullptr;
    }

    static bool matches(const QWidget *widget, const QString &name)
    {
        return name.endsWith(u'*') ? widget->objectName().startsWith(name.chopped(1)) : widget->objectName() == name;
    }

    // Selects a control by keys: focus on it, then Return.
    void press(const QString &name)
    {
        // As a user would, press once the ring is on screen: the floating button refuses
        // a press aimed at it before its ring was drawn. The page may build the control
        // anew while it settles (the shell just after onboarding): the one pressed is
        // one that outlived its settling.
        QPointer<QWidget> control;
        for (int tries = 0; tries < 3 && !control; ++tries) {
            QTRY_VERIFY2((control = shown(name)), qPrintable(name));
            control->setFocus(Qt::OtherFocusReason);
            settle();
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(control, qPrintable(name + QStringLiteral(" was built anew each time it settled")));
        QTest::keyClick(control, Qt::Key_Return);
    }

    void signInWithTheDemoAccount()
    {
        if (appAuthRepository().currentSession())
            return;
        appRouter().go(QStringLiteral("/login"));
        signInOnTheForm();
    }

    // The sample account typed into the sign-in form on screen.
    void signInOnTheForm()
    {
        QLineEdit *email = nullptr;
        QTRY_VERIFY((email = qobject_cast<QLineEdit *>(shown(QStringLiteral("login-email")))));
        auto *password = qobject_cast<QLineEdit *>(shown(QStringLiteral("login-password")));
        QVERIFY(password);
        test::typeSampleSignIn(email, password);
        QTRY_VERIFY(appAuthRepository().currentSession());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_window = test::launchInSampleMode();
        auto *bootstrap = qobject_cast<AppBootstrap *>(m_window->centralWidget());
        QVERIFY(bootstrap);
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap->application() && !bootstrap->gate(), 15000);
        // After the splash, the first page has the focus.
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/onboarding"));
        expectFocusOnArrival(m_window);
        test::returnThroughOnboarding(m_window);
        if (QTest::currentTestFailed())
            return;
        m_playlistId = test::createWalkPlaylist();
    }

    // A row that failed inside a layer leaves none open for the next.
    void cleanup()
    {
        test::closeLayersLeftOpen(m_window);
    }

    void cleanupTestCase()
    {
        setLanguage(QStringLiteral("en"));
        demoPlayback().stop();
        delete m_window;
    }

    void everyScreenByArrowsAlone_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        const QStringList locations{
            "/",          "/explore",         "/library",  "/library/likes",    "/library/playlists",
            "/library/continue-watching", "/library/watch-later", "/album/al1", "/track/sg2", "/artist/ar1",
            "/movie/mv3", "/series/sr1", "/podcast/pc1", "/album/none", "/premium", "/auth", "/settings", "/downloads",
            "/devices", "/releases", "/login", "/register", "/forgot-password", "/reset-password", "/profiles",
            "/profiles/new",
            "/onboarding", "/no-such-page", "/explore/rail/trending", "/explore/rail/popular_week",
            "/library/playlist/" + m_playlistId};
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")})
            for (const QString &location : locations)
                QTest::newRow(qPrintable(language + test::rowNameOf(location))) << language << location;
    }

    void everyScreenByArrowsAlone()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        setLanguage(language);
        arriveAt(location);
        expectFocusOnArrival(m_window);
        shoot(QString(location).replace(u'/', u'_'));
        expectArrowsReachEverything(m_window, false);
        if (QTest::currentTestFailed())
            return;
        // Back from the initial focus leads to where the user came from (Home itself
        // goes further back, to the entry before it).
        if (location == QLatin1String("/"))
            return;
        arriveAt(location);
        expectFocusOnArrival(m_window);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
    }

    void everyLayerKeepsTheKeyboard_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("firstFocus");
        // The control that takes focus first, where the layer names one.
        const QList<std::array<QString, 3>> layers{
            {"/library", "library-new-playlist", ""},
            {"/settings", "privacy-parental-pin", ""},
            {"/settings", "downloads-quality", ""},
            {"/settings", "playback-streaming-quality", ""},
            {"/explore?tab=tracks", "explore-filters-button", ""},
            {"/album/al1", "detail-action:play", "player-transport-play-pause"},
        };
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")})
            for (const auto &[location, opener, first] : layers)
                QTest::newRow(qPrintable(language + u' ' + opener)) << language << location << opener << first;
    }

    void everyLayerKeepsTheKeyboard()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, firstFocus);
        setLanguage(language);
        arriveAt(location);
        QWidget *button = nullptr;
        QTRY_VERIFY2((button = shown(opener)), qPrintable(opener));
        const QPointer<QWidget> openedFrom = button;
        button->setFocus(Qt::OtherFocusReason);
        scrollIntoView(button);
        QTest::keyClick(button, Qt::Key_Return);
        QPointer<QWidget> layer;
        QTRY_VERIFY((layer = ModalFocus::topIn(m_window)));
        expectFocusOnArrival(layer);
        // (A player that is still preparing offers only its close button at first.)
        if (!firstFocus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), firstFocus);
        shoot(QStringLiteral("layer-") + QString(opener).replace(u':', u'-'));
        expectArrowsReachEverything(layer, true);
        if (QTest::currentTestFailed())
            return;
        // A PIN pad takes the digits typed wherever its focus is.
        if (auto *pad = layer->findChild<ProfilePinPad *>()) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
            QCOMPARE(pad->enteredDigits(), 2);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!layer || !layer->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), openedFrom.data());
        demoPlayback().stop();
    }

    // Down from any control above the search results lands in the results, never in the
    // sidebar beside them.
    void downFromTheToolbarReachesTheResults_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("from");
        for (const char *language : {"en", "fa"}) {
            for (const char *from : {"explore-filters-button", "explore-sort-trigger", "explore-layout-toggle"})
                QTest::addRow("%s/%s", language, from) << QString::fromLatin1(language) << QString::fromLatin1(from);
        }
    }
    void downFromTheToolbarReachesTheResults()
    {
        QFETCH(QString, language);
        QFETCH(QString, from);
        setLanguage(language);
        arriveAt(QStringLiteral("/explore?tab=tracks&q=Tehran"));
        QTRY_VERIFY(shown(QStringLiteral("explore-results:tracks:row:sg2")));
        settle();
        QPointer<QWidget> control = shown(from);
        QVERIFY2(control, qPrintable(from));
        control->setFocus(Qt::OtherFocusReason);
        settle();
        QTest::keyClick(control, Qt::Key_Down);
        settle();
        QWidget *row = shown(QStringLiteral("explore-results:tracks:row:sg2"));
        QVERIFY2(contains(row, QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
    }

    // A title opened by keys from Home's hero has the focus on arrival, not the sidebar,
    // also when it takes a while to load.
    void aTitleOpenedByKeysTakesTheFocus_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void aTitleOpenedByKeysTakesTheFocus()
    {
        QFETCH(QString, language);
        setLanguage(language);
        arriveAt(QStringLiteral("/"));
        // Never opened before: the title loads instead of coming from the cache.
        appCache().details().clear();
        press(QStringLiteral("home:hero"));
        QTRY_VERIFY(appRouter().location() != QLatin1String("/") && shown(QStringLiteral("detail-back")));
        QWidget *page = m_window->findChild<RouterView *>()->currentPage();
        QTRY_VERIFY2(contains(page, QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
    }

    // Back on a page, the focus returns to the control the user left it on.
    void aPageLeftAndComeBackToKeepsTheFocusedControl()
    {
        setLanguage(QStringLiteral("en"));
        arriveAt(QStringLiteral("/library/playlist/") + m_playlistId);
        expectFocusOnArrival(m_window);
        QWidget *shuffle = nullptr;
        QTRY_VERIFY((shuffle = shown(QStringLiteral("playlist-shuffle"))));
        shuffle->setFocus(Qt::TabFocusReason);
        appRouter().go(QStringLiteral("/explore"));
        QTRY_COMPARE(QUrl(appRouter().location()).path(), QStringLiteral("/explore"));
        expectFocusOnArrival(m_window);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QUrl(appRouter().location()).path(), QStringLiteral("/library/playlist/") + m_playlistId);
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     QStringLiteral("playlist-shuffle"));
    }

    // Steps: a location is opened as a link opens it (a new entry), "@name" selects that
    // control by keys, "esc" presses Escape where the focus is, "sign-in" signs in with
    // the demo account, "form-sign-in" with it on the form shown, "through" presses
    // Return until the page is left.
    void backLeadsWhereTheUserCameFrom_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("downloads after onboarding")
            << QStringList{"/onboarding", "through", "@app-shell-downloads-fab", "esc"} << QStringLiteral("/");
        QTest::newRow("password reset after sign-in")
            << QStringList{"/explore", "@sidebar-log-in", "@login-forgot", "esc"} << QStringLiteral("/login");
        QTest::newRow("register after sign-in") << QStringList{"/auth", "@hub-sign-in", "@login-to-register", "esc"}
                                                << QStringLiteral("/login");
        // The finished sign-in leaves no form behind to come back to.
        QTest::newRow("home after signing in from the account hub")
            << QStringList{"/explore", "/auth", "@hub-sign-in", "form-sign-in", "esc"} << QStringLiteral("/explore");
        QTest::newRow("a title that failed to load has a back control")
            << QStringList{"/explore", "/album/none", "@detail-back"} << QStringLiteral("/explore");
        QTest::newRow("escape from a title that failed to load")
            << QStringList{"/explore", "/album/none", "esc"} << QStringLiteral("/explore");
        QTest::newRow("profiles after the account hub")
            << QStringList{"sign-in", "/auth", "@hub-manage-profiles", "esc"} << QStringLiteral("/auth");
        QTest::newRow("account hub from home's account button")
            << QStringList{"/explore", "/", "@account", "esc"} << QStringLiteral("/");
        QTest::newRow("profile editor after profiles")
            << QStringList{"sign-in", "/auth", "@hub-manage-profiles", "@profile-row-p1", "esc"}
            << QStringLiteral("/profiles");
    }

    void backLeadsWhereTheUserCameFrom()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        setLanguage(QStringLiteral("en"));
        arriveAt(QStringLiteral("/"));
        for (const QString &step : std::as_const(steps)) {
            const QString before = appRouter().location();
            if (step == QLatin1String("sign-in")) {
                signInWithTheDemoAccount();
            } else if (step == QLatin1String("form-sign-in")) {
                signInOnTheForm();
            } else if (step == QLatin1String("esc")) {
                expectFocusOnArrival(m_window);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (step == QLatin1String("through")) {
                for (int page = 0; page < 8 && appRouter().location() == before; ++page) {
                    expectFocusOnArrival(m_window);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    settle();
                }
            } else if (step.startsWith(u'@')) {
                press(step.mid(1));
            } else {
                appRouter().go(step);
            }
            if (QTest::currentTestFailed())
                return;
            if (step != QLatin1String("sign-in"))
                QTRY_VERIFY2(appRouter().location() != before, qPrintable(step));
        }
        QTRY_COMPARE(QUrl(appRouter().location()).path(), expected);
        // Back on the page, the keyboard goes on from a control the user can see.
        expectFocusOnArrival(m_window);
    }

    // Suggestions under the search field are chosen by arrows and Return: Down goes from
    // the field into the list, Up from its first row back to the field (the list stays),
    // Return searches for the row; focus leaving the field and the list closes it.
    void suggestionsAreChosenByDownAndReturn_data() { test::addLanguageRows(); }
    void suggestionsAreChosenByDownAndReturn()
    {
        QFETCH(QString, language);
        setLanguage(language);
        arriveAt(QStringLiteral("/explore"));
        QWidget *field = nullptr;
        QTRY_VERIFY((field = shown(QStringLiteral("explore:search"))));
        const auto typeIn = [&] {
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(field, QStringLiteral("teh"));
        };
        typeIn();
        QWidget *list = nullptr;
        QTRY_VERIFY((list = shown(QStringLiteral("explore-suggestions"))));
        QTest::keyClick(field, Qt::Key_Down);
        QWidget *row = QApplication::focusWidget();
        QVERIFY2(contains(list, row) && row != list, qPrintable(describe(row)));
        QTest::keyClick(row, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(shown(QStringLiteral("explore-suggestions")));
        QTest::keyClick(field, Qt::Key_Down);
        row = QApplication::focusWidget();
        const QString title = accessibleNameOf(row);
        QVERIFY(contains(shown(QStringLiteral("explore-suggestions")), row) && !title.isEmpty());
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_COMPARE(QUrlQuery(QUrl(appRouter().location())).queryItemValue(QStringLiteral("q")).replace(u'+', u' '), title);
        QTRY_VERIFY(!shown(QStringLiteral("explore-suggestions")));

        // Open again, then the focus goes elsewhere on the page: the list closes.
        arriveAt(QStringLiteral("/explore"));
        QTRY_VERIFY((field = shown(QStringLiteral("explore:search"))));
        typeIn();
        QTRY_VERIFY(shown(QStringLiteral("explore-suggestions")));
        QWidget *page = m_window->findChild<RouterView *>()->currentPage();
        QWidget *elsewhere = nullptr;
        for (QWidget *control : controlsIn(page))
            if (control != field && !contains(shown(QStringLiteral("explore-suggestions")), control) && !elsewhere)
                elsewhere = control;
        QVERIFY(elsewhere);
        elsewhere->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!shown(QStringLiteral("explore-suggestions")));
    }

    // A suggestion row shows the keys' place with the focus frame every control wears,
    // standing out 3:1 from what is under it, while the arrows keep their way along the
    // list: Up and Down between rows, Up from the first row back to the field with the
    // list still open, Escape from a row back to the field; Escape from the field is no
    // longer the list's and leaves the field.
    void suggestionRowsWearTheFocusFrame_data() { test::addLanguageRows(); }
    void suggestionRowsWearTheFocusFrame()
    {
        QFETCH(QString, language);
        setLanguage(language);
        arriveAt(QStringLiteral("/explore"));
        QWidget *field = nullptr;
        QTRY_VERIFY((field = shown(QStringLiteral("explore:search"))));
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, QStringLiteral("th"));
        QWidget *list = nullptr;
        QTRY_VERIFY((list = shown(QStringLiteral("explore-suggestions"))));
        settle();
        QVERIFY(list->findChildren<AppListTile *>().size() >= 2);
        const QImage unfocused = m_window->grab().toImage();
        QTest::keyClick(field, Qt::Key_Down);
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(contains(list, first) && first != list, qPrintable(describe(first)));
        const FocusFrameOverlay *frame = FocusFrameOverlay::of(first);
        QVERIFY2(frame && frame->isVisible(), qPrintable(describe(first)));
        const QImage focused = m_window->grab().toImage();
        zel::test::writeScreenshot(focused, QStringLiteral("suggestion-focused-%1").arg(language));
        const double ratio = test::focusFrameContrast(unfocused, focused, QRect(first->mapTo(m_window, QPoint(0, 0)), first->size()));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("the focus frame reaches %1:1 against what is under it").arg(ratio, 0, 'f', 2)));

        QTest::keyClick(first, Qt::Key_Down);
        QWidget *second = QApplication::focusWidget();
        QVERIFY2(contains(list, second) && second != first && FocusFrameOverlay::of(second), qPrintable(describe(second)));
        QVERIFY(!frame->isVisible());
        QTest::keyClick(second, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(shown(QStringLiteral("explore-suggestions")), list);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(shown(QStringLiteral("explore-suggestions")), list);
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::focusWidget() != field);
        QTRY_VERIFY(!shown(QStringLiteral("explore-suggestions")));
    }

    // The focus is always where the user sees it: a control of a long page that takes the
    // focus other than by a pointer (a first focus, a restored or wrapped one) is scrolled
    // into view, at both ends of the page.
    void aFocusedControlIsScrolledIntoView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        for (const char *language : {"en", "fa"})
            for (const char *location : {"/settings", "/movie/mv3", "/series/sr1", "/track/sg2"})
                QTest::addRow("%s %s", language, location) << QString::fromLatin1(language) << QString::fromLatin1(location);
    }
    void aFocusedControlIsScrolledIntoView()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        setLanguage(language);
        arriveAt(location);
        // Every control the page will show, not the first few of a busy machine.
        settle();
        expectFocusOnArrival(m_window);
        QWidget *page = m_window->findChild<RouterView *>()->currentPage();
        const QList<QWidget *> controls = controlsIn(page);
        QVERIFY(controls.size() > 1);
        for (QWidget *control : {controls.last(), controls.first(), controls.last()}) {
            control->setFocus(Qt::OtherFocusReason);
            settle();
            QVERIFY2(seenByUser(control), qPrintable(describe(control)));
        }
    }

    // Home read downwards: Down from the account button stops on the hero, and Down from
    // the hero on a card of the rail under it, not on the rails' "See all" down the edge.
    void homeHeroAndCardsAreOnTheDownPath_data() { test::addLanguageRows(); }
    void homeHeroAndCardsAreOnTheDownPath()
    {
        QFETCH(QString, language);
        setLanguage(language);
        startOnHomesAccountButton();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        settle();
        QCOMPARE(QApplication::focusWidget(), shown(QStringLiteral("home:hero")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        settle();
        QWidget *card = QApplication::focusWidget();
        QVERIFY2(qobject_cast<MediaFocusable *>(card), qPrintable(describe(card)));
    }

    // Back on Home, the focus returns to the card the user left: also when the language
    // was switched meanwhile, which words Home anew.
    void homeFocusReturnsToTheCardLeft_data() { addLanguageRowsWith("languageWhileAway", {"en", "fa"}); }
    void homeFocusReturnsToTheCardLeft()
    {
        QFETCH(QString, language);
        QFETCH(QString, languageWhileAway);
        setLanguage(language);
        startOnHomesAccountButton();
        if (QTest::currentTestFailed())
            return;
        // Down to the hero, down to the first rail, one card along it.
        const Qt::Key along = language == QLatin1String("fa") ? Qt::Key_Left : Qt::Key_Right;
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, along}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            settle();
        }
        const QString left = itemKeyOf(QApplication::focusWidget());
        QVERIFY2(qobject_cast<MediaFocusable *>(QApplication::focusWidget()) && !left.isEmpty(),
                 qPrintable(describe(QApplication::focusWidget())));
        appRouter().go(QStringLiteral("/settings"));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/settings"));
        settle();
        setLanguage(languageWhileAway);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
        settle();
        QCOMPARE(itemKeyOf(QApplication::focusWidget()), left);
        QVERIFY2(seenByUser(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
    }

    // An arrow from a control lands on what lies that way on screen, in both languages
    // (the horizontal arrows mirrored in Persian): rows of a list are met from anything
    // above them, and the controls between the search field and its results are each on
    // the way up and down. The target is a control's name, a name ending in "*" for any
    // control whose name begins so, or an area the focus lands in.
    void anArrowLandsOnWhatLiesThatWay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        const QString results = QStringLiteral("/explore?tab=tracks&q=Tehran");
        const QList<std::tuple<QString, QString, int, QString>> moves{
            {"/library", "library-new-playlist", Qt::Key_Down, "library-hub:categories"},
            {"/artist/ar1", "detail-action:play", Qt::Key_Down, "track-row:*"},
            {results, "explore:search", Qt::Key_Down, "explore-tab-row"},
            {results, "explore-tab-row", Qt::Key_Down, "explore-toolbar"},
            {results, "explore-results:tracks:row:sg2", Qt::Key_Up, "explore-toolbar"},
            {results, "explore-filters-button", Qt::Key_Up, "explore-tab-row"},
            {results, "explore-layout-toggle", Qt::Key_Up, "explore-tab-row"},
            {results, "explore-sort-trigger", Qt::Key_Up, "explore-tab-row"},
            {results, "explore-tab-row", Qt::Key_Up, "explore:search"},
            {"/login", "login-forgot", Qt::Key_Down, "login-submit"},
            {"/login", "login-submit", Qt::Key_Down, "auth-google"},
            {"/login", "login-to-register", Qt::Key_Up, "auth-google"},
        };
        for (const char *language : {"en", "fa"})
            for (const auto &[location, from, key, to] : moves)
                QTest::addRow("%s %s %s %d", language, qPrintable(location), qPrintable(from), key)
                    << QString::fromLatin1(language) << location << from << key << to;
    }
    void anArrowLandsOnWhatLiesThatWay()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        setLanguage(language);
        arriveAt(location);
        expectFocusOnArrival(m_window);
        // Results replace the page's first build when they arrive.
        settle();
        QWidget *start = nullptr;
        QTRY_VERIFY2((start = shownControl(from)), qPrintable(from));
        start->setFocus(Qt::OtherFocusReason);
        scrollIntoView(start);
        settle();
        if (language == QLatin1String("fa") && (key == Qt::Key_Left || key == Qt::Key_Right))
            key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(start, Qt::Key(key));
        settle();
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && (matches(now, to) || contains(shown(to), now)),
                 qPrintable(describe(start) + QStringLiteral(" -> ") + describe(now)));
    }

    // A tab or an order chosen on the search results keeps the focus on what chose it, in
    // the page of the new results: the next tab along the tab row, or the next entry of
    // the sort menu.
    void aChoiceOnTheResultsHeaderKeepsTheFocus_data()
    {
        addLanguageRowsWith("control", {"explore-tab-row", "explore-sort-trigger"});
    }
    void aChoiceOnTheResultsHeaderKeepsTheFocus()
    {
        QFETCH(QString, language);
        QFETCH(QString, control);
        setLanguage(language);
        const QString location = QStringLiteral("/explore?tab=tracks&q=Tehran");
        arriveAt(location);
        QWidget *chooser = nullptr;
        QTRY_VERIFY((chooser = shown(control)));
        chooser->setFocus(Qt::OtherFocusReason);
        settle();
        if (control == QLatin1String("explore-sort-trigger")) {
            QTest::keyClick(chooser, Qt::Key_Return);
            QTRY_VERIFY(ModalFocus::topIn(m_window));
            settle();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        } else {
            QTest::keyClick(chooser, language == QLatin1String("fa") ? Qt::Key_Left : Qt::Key_Right);
        }
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(appRouter().location() != location);
        QTRY_VERIFY(!showsPlaceholders(m_window));
        settle();
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), control);
        QVERIFY(seenByUser(QApplication::focusWidget()));
    }

    // Up and Down keep to the column they start in: from the sidebar's collapse button
    // they stay in the sidebar, also while the page beside it is scrolled far down.
    void theSidebarKeepsUpAndDown_data() { test::addLanguageRows(); }
    void theSidebarKeepsUpAndDown()
    {
        QFETCH(QString, language);
        setLanguage(language);
        arriveAt(QStringLiteral("/"));
        expectFocusOnArrival(m_window);
        const QList<QWidget *> controls = controlsIn(m_window->findChild<RouterView *>()->currentPage());
        QVERIFY(!controls.isEmpty());
        controls.last()->setFocus(Qt::OtherFocusReason);
        settle();
        QWidget *sidebar = shown(QStringLiteral("glassNavSidebar"));
        QWidget *toggle = shownControl(QStringLiteral("nav-sidebar-toggle"));
        QVERIFY(sidebar && toggle);
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            toggle->setFocus(Qt::OtherFocusReason);
            settle();
            QTest::keyClick(toggle, key);
            settle();
            QVERIFY2(contains(sidebar, QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
        }
    }

    // Left from the list beside a title's page (Right in Persian) leads on to the
    // sidebar, through what lies between.
    void theSidebarIsReachedFromTheSideList_data() { test::addLanguageRows(); }
    void theSidebarIsReachedFromTheSideList()
    {
        QFETCH(QString, language);
        setLanguage(language);
        arriveAt(QStringLiteral("/series/sr1"));
        expectFocusOnArrival(m_window);
        QWidget *tile = nullptr;
        QTRY_VERIFY((tile = shownControl(QStringLiteral("related-tile:*"))));
        tile->setFocus(Qt::OtherFocusReason);
        scrollIntoView(tile);
        settle();
        QWidget *sidebar = shown(QStringLiteral("glassNavSidebar"));
        QVERIFY(sidebar);
        const Qt::Key towardsTheSidebar = language == QLatin1String("fa") ? Qt::Key_Right : Qt::Key_Left;
        QStringList way{describe(tile)};
        for (int press = 0; press < 4 && !contains(sidebar, QApplication::focusWidget()); ++press) {
            QTest::keyClick(QApplication::focusWidget(), towardsTheSidebar);
            settle();
            way << describe(QApplication::focusWidget());
        }
        QVERIFY2(contains(sidebar, QApplication::focusWidget()), qPrintable(way.join(QStringLiteral(" -> "))));
    }

    // A track opened from the search results by keys has the focus on Play.
    void aTrackOpensWithTheFocusOnPlay_data() { test::addLanguageRows(); }
    void aTrackOpensWithTheFocusOnPlay()
    {
        QFETCH(QString, language);
        setLanguage(language);
        // A first visit: the walk's earlier visits to this page left their section remembered.
        SectionFocusRegistry::instance().clear();
        arriveAt(QStringLiteral("/explore?tab=tracks&q=Tehran"));
        settle();
        QWidget *row = nullptr;
        QTRY_VERIFY((row = shownControl(QStringLiteral("explore-results:tracks:row:sg2"))));
        row->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_COMPARE(QUrl(appRouter().location()).path(), QStringLiteral("/track/sg2"));
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     QStringLiteral("detail-action:play"));
    }

    // A saved form is no place to come back to: after a new profile is saved, and again
    // after it is edited and saved, Escape from the profiles leads to the account hub.
    void aSavedFormLeavesTheHistory()
    {
        setLanguage(QStringLiteral("en"));
        signInWithTheDemoAccount();
        arriveAt(QStringLiteral("/auth"));
        press(QStringLiteral("hub-manage-profiles"));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/profiles"));
        const auto profileRows = [this] {
            QStringList names;
            for (QWidget *row : m_window->findChildren<QWidget *>())
                if (row->isVisible() && row->objectName().startsWith(QLatin1String("profile-row-")))
                    names << row->objectName();
            return names;
        };
        QTRY_VERIFY(!profileRows().isEmpty());
        const QStringList before = profileRows();
        press(QStringLiteral("profiles-add"));
        QLineEdit *name = nullptr;
        QTRY_VERIFY((name = qobject_cast<QLineEdit *>(shown(QStringLiteral("profile-name")))));
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(name, QStringLiteral("Walk"));
        press(QStringLiteral("profile-save-action"));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/profiles"));
        QString added;
        QTRY_VERIFY(!(added = [&] {
                         for (const QString &row : profileRows())
                             if (!before.contains(row))
                                 return row;
                         return QString();
                     }())
                         .isEmpty());
        press(added);
        QTRY_VERIFY(appRouter().location().endsWith(QLatin1String("/edit")));
        press(QStringLiteral("profile-level-kids"));
        QTRY_VERIFY(shown(QStringLiteral("profile-level-kids")) && QApplication::focusWidget() == shown(QStringLiteral("profile-level-kids")));
        press(QStringLiteral("profile-save-action"));
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/profiles"));
        expectFocusOnArrival(m_window);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(appRouter().location(), QStringLiteral("/auth"));
    }

    // The profile form by arrows: Down from the first control (Back) reaches the Name
    // field, and a level chosen by Return keeps the focus on its chip and the name typed.
    void theProfileFormByArrows_data() { test::addLanguageRows(); }
    void theProfileFormByArrows()
    {
        QFETCH(QString, language);
        setLanguage(language);
        arriveAt(QStringLiteral("/profiles/new"));
        expectFocusOnArrival(m_window);
        QWidget *first = QApplication::focusWidget();
        auto *name = qobject_cast<QLineEdit *>(shown(QStringLiteral("profile-name")));
        QVERIFY(name && first != name);
        QTest::keyClick(first, Qt::Key_Down);
        settle();
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, QStringLiteral("Sam"));
        const QPointer<QWidget> kids = shown(QStringLiteral("profile-level-kids"));
        QVERIFY(kids);
        kids->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(kids, Qt::Key_Return);
        // The form is drawn anew with the level chosen.
        QTRY_VERIFY(!kids || !kids->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), shown(QStringLiteral("profile-level-kids")));
        QCOMPARE(qobject_cast<QLineEdit *>(shown(QStringLiteral("profile-name")))->text(), QStringLiteral("Sam"));

        // A PIN set from the form keeps the focus on its button, in the form drawn anew.
        clearProfileSwitchPin();
        const QPointer<QWidget> setPin = shown(QStringLiteral("exit-pin-set-action"));
        QVERIFY(setPin);
        setPin->setFocus(Qt::OtherFocusReason);
        scrollIntoView(setPin);
        settle();
        QTest::keyClick(setPin, Qt::Key_Return);
        QPointer<QWidget> sheet;
        QTRY_VERIFY((sheet = ModalFocus::topIn(m_window)));
        settle();
        for (int entry = 0; entry < 2; ++entry) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1357"));
            settle();
        }
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        QTRY_VERIFY(hasProfileSwitchPin());
        settle();
        clearProfileSwitchPin();
        QCOMPARE(QApplication::focusWidget(), shown(QStringLiteral("exit-pin-set-action")));
        QVERIFY(seenByUser(QApplication::focusWidget()));
        QCOMPARE(qobject_cast<QLineEdit *>(shown(QStringLiteral("profile-name")))->text(), QStringLiteral("Sam"));
    }
};

QTEST_MAIN(KeyboardWalkTest)
#include "tst_keyboard_walk.moc"
