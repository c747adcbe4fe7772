// test-runs: long, 60 rows a part
#include "FirstLaunchHome.h"
#include "KeyboardWalkSupport.h"
#include "SampleModeLaunch.h"
#include "app/gate/AppBootstrap.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusRoute.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/pages/PageFrames.h"
#include "features/library/data/PlaylistService.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSize>
#include <algorithm>
#include <array>
#include <queue>
#include <tuple>

using namespace zel;
using namespace zel::test;

namespace {

constexpr std::array arrowKeys{Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down};

// What stands around a page's body rather than in it: the navigation, the floating
// downloads button, a title's Back and a page header's Back and refresh.
bool isChromeOfThePage(const QWidget *widget)
{
    static const QSet<QString> names{QStringLiteral("app-shell-downloads-fab"), QStringLiteral("detail-back"),
                                     QStringLiteral("library-back"), QStringLiteral("home-section:back"),
                                     QStringLiteral("explore-rail:back")};
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (names.contains(w->objectName()) || qobject_cast<const GlassPageHeader *>(w)
            || w->objectName() == QLatin1String("glassNavSidebar") || w->objectName() == QLatin1String("appShellTabBar"))
            return true;
    return false;
}

// Whether the control's middle lies inside every scroll view around it, across: a card
// of a rail scrolled out sideways is not in the row the user sees.
bool inViewAcross(const QWidget *widget)
{
    const QPoint middle = widget->rect().center();
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
            const int x = widget->mapTo(area->viewport(), middle).x();
            if (x < 0 || x >= area->viewport()->width())
                return false;
        }
    return true;
}

// Whether the control keeps the arrow to itself (a field's caret, a tab bar's cursor).
bool keepsArrow(QWidget *widget, Qt::Key key)
{
    if (qobject_cast<QLineEdit *>(widget) && (key == Qt::Key_Left || key == Qt::Key_Right))
        return true;
    QKeyEvent probe(QEvent::ShortcutOverride, key, Qt::NoModifier);
    probe.ignore();
    QCoreApplication::sendEvent(widget, &probe);
    return probe.isAccepted();
}

DpadTraversalPolicy::Direction directionOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Up:
        return DpadTraversalPolicy::Direction::up;
    case Qt::Key_Down:
        return DpadTraversalPolicy::Direction::down;
    case Qt::Key_Left:
        return DpadTraversalPolicy::Direction::left;
    default:
        return DpadTraversalPolicy::Direction::right;
    }
}

QRect windowRectOf(const QWidget *widget) { return FocusTree::windowRect(widget); }

QString placed(QWidget *widget)
{
    if (!widget)
        return describe(widget);
    const QRect rect = windowRectOf(widget);
    return describe(widget) + QStringLiteral(" at %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Of the body's controls straight above (Up) or below (Down) the control's middle, the
// nearest: the row an arrow must not pass over. Nothing when none is.
QWidget *nearestRowBeyond(QWidget *from, Qt::Key key, const QList<QWidget *> &body)
{
    const QRect at = windowRectOf(from);
    QWidget *nearest = nullptr;
    for (QWidget *candidate : body) {
        const QRect rect = windowRectOf(candidate);
        if (candidate == from || !inViewAcross(candidate) || rect.right() < at.center().x() || rect.left() > at.center().x())
            continue;
        const bool beyond = key == Qt::Key_Up ? rect.bottom() < at.top() : rect.top() > at.bottom();
        if (!beyond)
            continue;
        const QRect best = nearest ? windowRectOf(nearest) : QRect();
        if (!nearest || (key == Qt::Key_Up ? rect.bottom() > best.bottom() : rect.top() < best.top()))
            nearest = candidate;
    }
    return nearest;
}
}

// The program in sample mode under the arrows alone: on every page, in both languages and
// on the default and a full-HD window, the body's controls lead to one another before
// the page's chrome (Back, the navigation, the floating downloads button), which is a
// detour the focus comes back from; the form fields let Up and Down leave them.
class PageBodyArrowsTest : public QObject {
    Q_OBJECT

    FirstLaunchHome m_home;
    QMainWindow *m_window = nullptr;
    QString m_playlistId;

    void settle() const { settleWalked(m_window); }
    void setLanguage(const QString &code) { switchLanguageTo(code); }
    void arriveAt(const QString &location) { test::arriveAt(m_window, location); }
    // Opens the location in the language and window size as a user arrives from a page,
    // not with the focus left on the shell.
    void arriveFromAPage(const QString &language, QSize size, const QString &location)
    {
        setLanguage(language);
        m_window->resize(size);
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        arriveAt(location);
    }

    QWidget *shown(const QString &name) const
    {
        for (QWidget *widget : m_window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Selects a control by keys: focus on it, then Return.
    void press(const QString &name)
    {
        QWidget *control = nullptr;
        QTRY_VERIFY2((control = shown(name)), qPrintable(name));
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
    }

    // The page has placed its first focus on one of its controls.
    void expectFocusInThePage()
    {
        QTRY_VERIFY2(FocusRoutes::routeScopeOf(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
    }

    // Where each arrow leads from each control of the area, by the rule the keys apply.
    QHash<QWidget *, QList<QWidget *>> arrowMovesIn(const QList<QWidget *> &controls) const
    {
        QHash<QWidget *, QList<QWidget *>> moves;
        for (QWidget *control : controls)
            for (Qt::Key key : arrowKeys)
                if (!keepsArrow(control, key))
                    if (QWidget *target = DpadTraversalPolicy::targetInDirection(control, directionOf(key)))
                        moves[control].append(target);
        return moves;
    }

    // The page's body hangs together under the arrows: every control of it that the
    // arrows reach from the first focus is reached without passing through the page's
    // chrome (Back, the navigation, the floating button), and Up or Down from a control
    // of the body never passes over the row of the body directly above or below it.
    void expectTheBodyHangsTogether()
    {
        QWidget *arrival = QApplication::focusWidget();
        QWidget *page = FocusRoutes::routeScopeOf(arrival);
        QVERIFY2(page, qPrintable(describe(arrival)));
        const QList<QWidget *> controls = controlsIn(m_window);
        QList<QWidget *> body;
        for (QWidget *control : controls)
            if (contains(page, control) && !isChromeOfThePage(control))
                body.append(control);
        const QHash<QWidget *, QList<QWidget *>> moves = arrowMovesIn(controls);
        const auto reachedFrom = [&](QWidget *start, bool bodyOnly) {
            QSet<QWidget *> reached{start};
            std::queue<QWidget *> next;
            next.push(start);
            while (!next.empty()) {
                QWidget *at = next.front();
                next.pop();
                for (QWidget *to : moves.value(at))
                    if ((!bodyOnly || body.contains(to)) && !reached.contains(to)) {
                        reached.insert(to);
                        next.push(to);
                    }
            }
            return reached;
        };
        const QSet<QWidget *> anyWay = reachedFrom(arrival, false);
        // Arriving on the chrome (a form's Back), the body starts where the first move
        // from it leads.
        QWidget *start = body.contains(arrival) ? arrival : nullptr;
        for (QWidget *to : moves.value(arrival))
            if (!start && body.contains(to))
                start = to;
        const QSet<QWidget *> throughTheBody = start ? reachedFrom(start, true) : QSet<QWidget *>();
        QStringList faults;
        for (QWidget *control : body)
            if (anyWay.contains(control) && !throughTheBody.contains(control))
                faults << QStringLiteral("only through the chrome: ") + describe(control);
        for (QWidget *control : body)
            for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
                if (keepsArrow(control, key))
                    continue;
                QWidget *row = nearestRowBeyond(control, key, body);
                QWidget *target = DpadTraversalPolicy::targetInDirection(control, directionOf(key));
                const QRect near = row ? windowRectOf(row) : QRect();
                const QRect landed = target ? windowRectOf(target) : QRect();
                const bool passedOver = row && (!target || !body.contains(target)
                                        || (key == Qt::Key_Up ? landed.bottom() < near.top() : landed.top() > near.bottom()));
                // Entering a list lands on its remembered or first item, wherever that is.
                const bool intoItsSection = row && target && sectionAround(target) && sectionAround(target) == sectionAround(row)
                                            && sectionAround(target) != sectionAround(control);
                // The chrome only where the body has nothing that way.
                // (What the control lies on, a row around its own button, is not that way.)
                const auto bodyGoesOn = std::find_if(body.cbegin(), body.cend(), [&](const QWidget *other) {
                    if (windowRectOf(other).intersects(windowRectOf(control)))
                        return false;
                    const QPoint c = windowRectOf(control).center();
                    const QPoint p = windowRectOf(other).center();
                    return (key == Qt::Key_Up ? c.y() - p.y() : p.y() - c.y()) >= DpadTraversalPolicy::minForward;
                });
                // A control nested in the one moved from (a tile's own button) lies on
                // it, not in the row above or below.
                const bool stayedOnIt = row && target && (control->isAncestorOf(target) || target->isAncestorOf(control));
                if (stayedOnIt)
                    faults << QStringLiteral("%1 from %2 stayed on it, at %3 (the next row is %4)")
                                  .arg(key == Qt::Key_Up ? QStringLiteral("Up") : QStringLiteral("Down"), placed(control),
                                       placed(target), placed(row));
                else if (target && isChromeOfThePage(target) && bodyGoesOn != body.cend())
                    faults << QStringLiteral("%1 from %2 left the body for %3 (the body goes on to %4)")
                                  .arg(key == Qt::Key_Up ? QStringLiteral("Up") : QStringLiteral("Down"), placed(control),
                                       placed(target), placed(*bodyGoesOn));
                else if (passedOver && !intoItsSection)
                    faults << QStringLiteral("%1 from %2 passed over %3 to %4")
                                  .arg(key == Qt::Key_Up ? QStringLiteral("Up") : QStringLiteral("Down"), placed(control),
                                       placed(row), placed(target));
            }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }


private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        launchToHome(m_window);
        if (QTest::currentTestFailed())
            return;
        m_playlistId = createWalkPlaylist();
    }

    // A row that failed inside a layer leaves none open for the next.
    void cleanup()
    {
        m_window->resize(1280, 800);
        closeLayersLeftOpen(m_window);
    }

    void cleanupTestCase()
    {
        setLanguage(QStringLiteral("en"));
        delete m_window;
    }

    // Every page's body hangs together under the arrows, in both languages, on the
    // default window and on a full-HD one.
    void everyPageBodyHangsTogether_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        const QStringList locations{
            "/",          "/explore",         "/library",  "/library/likes",    "/library/playlists",
            "/library/continue-watching", "/library/watch-later", "/album/al1", "/track/sg2", "/artist/ar1",
            "/movie/mv3", "/series/sr1", "/podcast/pc1", "/album/none", "/premium", "/auth", "/settings", "/downloads",
            "/devices", "/releases", "/login", "/register", "/forgot-password", "/reset-password", "/profiles",
            "/profiles/new", "/home/section/iranian_series", "/explore/rail/trending", "/no-such-page",
            "/explore?tab=tracks&q=Tehran", "/library/playlist/" + m_playlistId};
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")})
            for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)})
                for (const QString &location : locations)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3 %4").arg(language).arg(size.width()).arg(size.height()).arg(rowNameOf(location))))
                        << language << size << location;
    }
    void everyPageBodyHangsTogether()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(QString, location);
        arriveFromAPage(language, size, location);
        expectFocusInThePage();
        expectTheBodyHangsTogether();
    }

    // On every title page Play is one press of Up from the control below it, in both
    // languages and on both windows: Down from Play goes on into the body, and Up comes
    // straight back rather than by way of Back.
    void upFromBelowPlayReachesPlay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")})
            for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)})
                for (const char *location : {"/track/sg2", "/album/al1", "/movie/mv3", "/series/sr1", "/podcast/pc1", "/artist/ar1"})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3 %4").arg(language).arg(size.width()).arg(size.height()).arg(location)))
                        << language << size << QString::fromLatin1(location);
    }
    void upFromBelowPlayReachesPlay()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(QString, location);
        arriveFromAPage(language, size, location);
        QWidget *play = shown(QStringLiteral("detail-action:play"));
        QVERIFY(play);
        QTRY_COMPARE(QApplication::focusWidget(), play);
        QTest::keyClick(play, Qt::Key_Down);
        settle();
        QWidget *below = QApplication::focusWidget();
        QVERIFY2(below && below != play && !isChromeOfThePage(below)
                     && windowRectOf(below).center().y() > windowRectOf(play).center().y(),
                 qPrintable(placed(below)));
        QTest::keyClick(below, Qt::Key_Up);
        settle();
        QVERIFY2(QApplication::focusWidget() == play, qPrintable(placed(below) + QStringLiteral(" -> ") + placed(QApplication::focusWidget())));
    }

    // The floating downloads button is a detour off the page: reached by Down from the
    // page's last row, where nothing of the page lies below, Up and the way back towards
    // the page (Left, or Right in Persian) return to that row, and not to what scores
    // best from the corner it floats in (Back, a header's refresh, a form's first field
    // above its Save).
    void theFloatingButtonLeadsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("location");
        for (const char *language : {"en", "fa"})
            for (const char *back : {"up", "across"})
                for (const char *location : {"/library/playlists", "/releases", "/profiles/new"})
                    QTest::addRow("%s %s %s", language, back, location)
                        << QString::fromLatin1(language) << QString::fromLatin1(back) << QString::fromLatin1(location);
    }
    void theFloatingButtonLeadsBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, back);
        QFETCH(QString, location);
        setLanguage(language);
        arriveAt(location);
        expectFocusInThePage();
        QWidget *page = FocusRoutes::routeScopeOf(QApplication::focusWidget());
        QWidget *fab = shown(QStringLiteral("app-shell-downloads-fab"));
        QVERIFY(page && fab);
        QWidget *last = nullptr;
        for (QWidget *control : controlsIn(page))
            if (!last || windowRectOf(control).bottom() > windowRectOf(last).bottom())
                last = control;
        QVERIFY(last);
        last->setFocus(Qt::OtherFocusReason);
        scrollIntoView(last);
        settle();
        QTest::keyClick(last, Qt::Key_Down);
        settle();
        QCOMPARE(QApplication::focusWidget(), fab);
        const Qt::Key towardsThePage = language == QLatin1String("fa") ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(fab, back == QLatin1String("up") ? Qt::Key_Up : towardsThePage);
        settle();
        QVERIFY2(QApplication::focusWidget() == last, qPrintable(placed(last) + QStringLiteral(" -> the button -> ")
                                                                  + placed(QApplication::focusWidget())));
    }

    // Return on the floating button opens Downloads only once its ring has been drawn:
    // a Return reaching it before the user could see it there stays with the page.
    void theFloatingButtonOpensOnlyWhenSeen()
    {
        setLanguage(QStringLiteral("en"));
        arriveAt(QStringLiteral("/library/playlists"));
        expectFocusInThePage();
        QWidget *fab = shown(QStringLiteral("app-shell-downloads-fab"));
        QVERIFY(fab);
        fab->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(fab, Qt::Key_Return);
        settle();
        QCOMPARE(appRouter().location(), QStringLiteral("/library/playlists"));
        QVERIFY2(FocusRoutes::routeScopeOf(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
        fab->setFocus(Qt::OtherFocusReason);
        settle();
        QTest::keyClick(fab, Qt::Key_Return);
        QTRY_VERIFY(appRouter().location().startsWith(QStringLiteral("/downloads")));
    }

    // Up and Down leave a one-line field for the control above or below it, with text
    // typed into it, on the sign-in, registration, profile and playlist forms: what is
    // typed next goes where the focus went. The target is a control's name, or empty for
    // whatever lies that way.
    void upAndDownLeaveAField_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        const QList<std::tuple<QString, QString, QString, int, QString>> moves{
            {"/login", "", "login-email", Qt::Key_Down, "login-password"},
            {"/login", "", "login-password", Qt::Key_Up, "login-email"},
            {"/register", "", "register-name", Qt::Key_Down, "register-email"},
            {"/register", "", "register-email", Qt::Key_Up, "register-name"},
            {"/profiles/new", "", "profile-name", Qt::Key_Down, ""},
            {"/profiles/new", "", "profile-name", Qt::Key_Up, ""},
            {"/library", "library-new-playlist", "playlist-name-field", Qt::Key_Down, "playlist-name-save"},
        };
        for (const char *language : {"en", "fa"})
            for (const auto &[location, opener, field, key, to] : moves)
                QTest::addRow("%s %s %s %s", language, qPrintable(location), qPrintable(field),
                              key == Qt::Key_Up ? "up" : "down")
                    << QString::fromLatin1(language) << location << opener << field << key << to;
    }
    void upAndDownLeaveAField()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, to);
        setLanguage(language);
        arriveAt(location);
        expectFocusInThePage();
        if (!opener.isEmpty()) {
            press(opener);
            QTRY_VERIFY(ModalFocus::topIn(m_window));
            settle();
        }
        QLineEdit *edit = nullptr;
        QTRY_VERIFY2((edit = qobject_cast<QLineEdit *>(shown(field))), qPrintable(field));
        edit->setFocus(Qt::OtherFocusReason);
        settle();
        QTest::keyClicks(edit, QStringLiteral("Sam"));
        settle();
        QTest::keyClick(edit, Qt::Key(key));
        settle();
        QWidget *now = QApplication::focusWidget();
        const bool thatWay = now && now != edit
                             && (key == Qt::Key_Down ? windowRectOf(now).center().y() > windowRectOf(edit).center().y()
                                                     : windowRectOf(now).center().y() < windowRectOf(edit).center().y());
        QVERIFY2(thatWay && (to.isEmpty() || now->objectName() == to),
                 qPrintable(describe(edit) + QStringLiteral(" -> ") + describe(now)));
        QTest::keyClicks(now, QStringLiteral("x"));
        QCOMPARE(edit->text(), QStringLiteral("Sam"));
    }
};

QTEST_MAIN(PageBodyArrowsTest)
#include "tst_page_body_arrows.moc"
