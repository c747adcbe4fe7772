#pragma once

#include "SampleModeLaunch.h"
#include "SettleWait.h"
#include "app/gate/AppBootstrap.h"
#include "app/routing/AppRouter.h"
#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusScope.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "features/home/widgets/HomeSkeleton.h"
#include "features/library/data/PlaylistService.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "platform/router/Router.h"

#include <QAccessible>
#include <QApplication>
#include <QCoroTask>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <initializer_list>

namespace zel::test {

// What the walks over the program's screens share: how a control reads in a failure,
// where the keyboard can stop, and arriving on a page once it has loaded.

// Rows of both languages with each value of the second column.
inline void addLanguageRowsWith(const char *column, std::initializer_list<const char *> values)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>(column);
    for (const char *language : {"en", "fa"})
        for (const char *value : values)
            QTest::addRow("%s %s", language, value) << QString::fromLatin1(language) << QString::fromLatin1(value);
}

inline QString accessibleNameOf(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

inline QString describe(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    return QStringLiteral("%1 \"%2\" [%3]")
        .arg(QString::fromLatin1(widget->metaObject()->className()), accessibleNameOf(widget), widget->objectName());
}

// A card of a rail or grid is built anew when it comes back into view: it is the same
// control to the user when it has the same kind and name in the same focus section.
inline QWidget *sectionAround(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (SectionFocusScope::isSection(w))
            return w;
    return nullptr;
}

inline bool inToast(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<const GlassToast *>(w))
            return true;
    return false;
}

// A page still loading shows placeholders where its content will be (artwork that is
// loading has its own, which do not count).
inline bool showsPlaceholders(QWidget *window)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (qobject_cast<HomeSkeleton *>(widget))
            return true;
        if (qobject_cast<ShimmerPlaceholder *>(widget) && !qobject_cast<ArtworkImage *>(widget->parentWidget()))
            return true;
    }
    return false;
}

inline bool contains(const QWidget *area, const QWidget *widget)
{
    return area && widget && (area == widget || area->isAncestorOf(widget));
}

// The controls the keyboard can stop on in the area (the window, or a layer in it).
inline QList<QWidget *> controlsIn(QWidget *area)
{
    QList<QWidget *> controls;
    for (QWidget *widget : FocusTree::traversalDescendants(area))
        if (!inToast(widget))
            controls.append(widget);
    return controls;
}

// The interface language for a row. A row in the language the last one left sets
// nothing: setting it again would only tell every page and save the settings anew.
inline void switchLanguageTo(const QString &code)
{
    if (appSettings().languageCode() != code)
        QCoro::waitFor(appSettings().setLanguage(code));
}

// Keys, loads and first focus act through queued work and frames: a walk looks once the
// window says it has settled.
inline void settleWalked(QWidget *window)
{
    QVERIFY2(waitSettled(window), "still underway: " + underwayIn(window));
}

// From onboarding to Home by keys alone: Return on each page's first focus.
inline void returnThroughOnboarding(QWidget *window)
{
    QTRY_COMPARE(appRouter().location(), QStringLiteral("/onboarding"));
    for (int page = 0; page < 8 && appRouter().location() != QLatin1String("/"); ++page) {
        QTRY_VERIFY(QApplication::focusWidget() && !QApplication::focusWidget()->isWindow());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settleWalked(window);
    }
    QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
}

// Home, then the location, once its page shows what it loaded rather than placeholders.
inline void arriveAt(QWidget *window, const QString &location)
{
    appRouter().go(QStringLiteral("/"));
    QTRY_COMPARE(appRouter().location(), QStringLiteral("/"));
    settleWalked(window);
    appRouter().go(location);
    QTRY_COMPARE(QUrl(appRouter().location()).path(), QUrl(location).path());
    QTRY_VERIFY_WITH_TIMEOUT(!showsPlaceholders(window), 10000);
    settleWalked(window);
}


// The program in sample mode past its start-up gate, walked through onboarding to Home.
inline void launchToHome(QMainWindow *&window)
{
    window = launchInSampleMode();
    auto *bootstrap = qobject_cast<AppBootstrap *>(window->centralWidget());
    QVERIFY(bootstrap);
    QTRY_VERIFY_WITH_TIMEOUT(bootstrap->application() && !bootstrap->gate(), 15000);
    returnThroughOnboarding(window);
}

// A playlist of sample songs, for its page; its id.
// How a row names a location: the walk's playlist by one name, whatever id it was made
// with. ctest lists the rows before any walk has made it, and runs a row by that name.
inline QString rowNameOf(const QString &location)
{
    static const QRegularExpression playlistPage(QStringLiteral("/library/playlist/[^ ]*"));
    return QString(location).replace(playlistPage, QStringLiteral("/library/playlist/walk"));
}

inline QString createWalkPlaylist()
{
    const QString id = demoPlaylistService().create(QStringLiteral("Walk")).id();
    for (const QString &song : {QStringLiteral("sg1"), QStringLiteral("sg2"), QStringLiteral("sg3")})
        demoPlaylistService().addItem(id, song);
    return id;
}

// Escape on whatever layer a failed row left open, so that the next row starts on a page.
inline void closeLayersLeftOpen(QWidget *window)
{
    for (int tries = 0; tries < 3 && ModalFocus::topIn(window); ++tries) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
        settleWalked(window);
    }
}

}
