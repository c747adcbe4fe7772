#pragma once

#include "app/routing/AppRouter.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/navigation/HistoryService.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/RouterView.h"

#include <QApplication>
#include <QPixmap>
#include <memory>

namespace zel::test {

// The app's route table shown as the main window shows it: in a window with the theme's
// page background, D-pad traversal on, its history the process history while open.
struct RoutedAppWindow {
    std::unique_ptr<Router> router;
    HistoryService history;
    GlassScaffold window;
    RouterView *view = nullptr;

    // Builds the routes once the caller has installed what its pages read.
    void open(QSize size)
    {
        router = createAppRouter();
        history.attach(*router);
        setAppHistory(&history);
        view = new RouterView(*router, &window);
        window.resize(size);
        view->resize(size);
        DpadTraversalPolicy::install(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Pages go before the services they use: a fixture calls this first in its destructor.
    void close()
    {
        delete view;
        view = nullptr;
        setAppHistory(nullptr);
    }
    ~RoutedAppWindow() { close(); }

    void go(const QString &location)
    {
        router->go(location);
        settle();
    }
    // Rebuilt parts go with the next deferred deletion; pages appear with posted events.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template<typename T>
    T *screen() const
    {
        settle();
        QWidget *page = view->currentPage();
        if (!page)
            return nullptr;
        if (auto *own = qobject_cast<T *>(page))
            return own;
        return page->findChild<T *>();
    }
    // The current page on the theme's background, for people to look at.
    QPixmap shot() const
    {
        settle();
        QWidget *page = view->currentPage();
        QPixmap picture(page->size());
        picture.fill(GlassTheme::of(page).background);
        page->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        return picture;
    }
};

}
