/*
 * Checks helpers attached to a page's widgets: window titles that stack, a dismissal when the
 * route's path changes, and scroll positions that return with back and forward. The title cases
 * watch a process-wide sink and end a title's life by deleting the title or its widget. The
 * routing cases drive a router, then wait for it to settle or poll for the result, because a
 * navigation finishes through the event loop and an immediate check could pass too early.
 */
#include "app/routing/AppRouter.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/DismissOnRouteChange.h"
#include "core/navigation/DocumentTitle.h"
#include "core/navigation/ScrollMemory.h"
#include "l10n/AppLocalizations.h"
#include "platform/router/RouterView.h"
#include "SettleWait.h"

#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zel;

namespace {

// Collects what the title stack shows.
struct TitleSink {
    TitleSink()
    {
        // The registered function keeps a pointer to this object, so the destructor has to replace
        // it; a title changing after that would otherwise append to a list that is gone.
        DocumentTitle::setSink([this](const QString &title) { shown.append(title); });
    }
    ~TitleSink() { DocumentTitle::setSink({}); }
    // With nothing shown the index is -1, for which value() returns an empty string where
    // operator[] would assert.
    QString current() const { return shown.value(shown.size() - 1); }
    QStringList shown;
};

// A tall page whose scroll position is remembered per location.
QScrollArea *scrollPage(HistoryService &history)
{
    auto *area = new QScrollArea;
    auto *content = new QWidget;
    content->setFixedSize(200, 5000);
    area->setWidget(content);
    new ScrollMemory(area, QStringLiteral("list"), history);
    return area;
}

}

class PageHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void newestTitleShowsUntilItGoes()
    {
        TitleSink sink;
        auto *a = new QWidget;
        new DocumentTitle(a, brandedTitle("A"));
        auto *b = new QWidget;
        auto *bTitle = new DocumentTitle(b, brandedTitle("B"));
        QCOMPARE(sink.current(), QStringLiteral("B — ZELVANTA"));

        bTitle->setTitle(brandedTitle("B2"));
        QCOMPARE(sink.current(), QStringLiteral("B2 — ZELVANTA"));
        delete b;
        QCOMPARE(sink.current(), QStringLiteral("A — ZELVANTA"));

        auto *c = new QWidget;
        new DocumentTitle(c, brandedTitle("C"));
        // The count is compared as well as the text, since announcing C a second time would leave
        // the current title the same.
        const int before = int(sink.shown.size());
        delete a;  // not the top: nothing changes
        QCOMPARE(sink.shown.size(), before);
        QCOMPARE(sink.current(), QStringLiteral("C — ZELVANTA"));

        bTitle = new DocumentTitle(c);
        QCOMPARE(sink.current(), QString(appLocalizations().appDocumentTitle));
        delete c;
    }

    void withoutTitlesTheWindowTitleStays()
    {
        TitleSink sink;
        auto *page = new QWidget;
        auto *title = new DocumentTitle(page, QStringLiteral("only"));
        // Removing the last title sends nothing to the sink, so the list keeps its single entry.
        delete title;
        delete page;
        QCOMPARE(sink.shown, QStringList{"only"});
    }

    void dialogClosesWhenThePathChangesOnly()
    {
        auto router = createAppRouter();
        router->go("/album/1");
        QWidget window;
        QDialog dialog(&window);
        new DismissOnRouteChange(&dialog, router.get());
        dialog.show();

        // Only the query differs from the current location. Settling first matters, as the dialog
        // would still be visible before the change was handled.
        router->go("/album/1?t=30");
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QVERIFY(dialog.isVisible());
        router->go("/album/2");
        QTRY_VERIFY(!dialog.isVisible());
        dialog.show();
        router->go("/album/3");
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QVERIFY(dialog.isVisible());  // once only
    }

    void dialogFindsTheRouterOfItsWindow()
    {
        auto router = createAppRouter();
        QWidget window;
        new RouterView(*router, &window);
        auto *sheet = new QWidget(&window);
        int dismissals = 0;
        new DismissOnRouteChange(sheet, nullptr, [&] { ++dismissals; });
        window.show();
        router->go("/library");
        QTRY_COMPARE(dismissals, 1);
    }

    void scrollPositionsComeBackOnlyWithBack()
    {
        // Declared before the router and the view, so both are destroyed first; the page builder
        // holds history by reference.
        ScrollStateRegistry scrollStates;
        HistoryService history(scrollStates);
        RouterConfig config;
        config.routes = {{.path = "/list/:n", .name = "list", .page = [&history](const RouteState &state) {
                              return Page{state.pageKey(), [&history] { return scrollPage(history); }};
                          }}};
        config.initialLocation = "/list/1";
        Router router(std::move(config));
        history.attach(router);
        RouterView view(router);
        view.resize(200, 300);
        view.show();
        const auto page = [&] { return qobject_cast<QScrollArea *>(view.currentPage()); };

        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        page()->verticalScrollBar()->setValue(1200);
        router.go("/list/2");
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QCOMPARE(page()->verticalScrollBar()->value(), 0);
        page()->verticalScrollBar()->setValue(700);

        // Back returns to /list/1 and its 1200, forward to /list/2 and its 700. Both values fit
        // well within the 5000-pixel content, so the scroll bar does not clamp them.
        history.back();
        QTRY_COMPARE(page()->verticalScrollBar()->value(), 1200);
        history.forward();
        QTRY_COMPARE(page()->verticalScrollBar()->value(), 700);

        // A new visit to a remembered location starts at the top.
        router.go("/list/1");
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QCOMPARE(page()->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(PageHelpersTest)
#include "tst_page_helpers.moc"
