#pragma once

#include "LoopbackServer.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "app/AppRouter.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/navigation/HistoryService.h"
#include "core/network/ApiClient.h"
#include "features/auth/AppAuthRepository.h"
#include "features/auth/AuthController.h"
#include "features/auth/PendingIntent.h"
#include "features/auth/RemoteAuthRepository.h"
#include "platform/glass/GlassSurface.h"
#include "platform/glass/GlassTheme.h"
#include "platform/router/RouterView.h"

#include <QApplication>
#include <QTest>

namespace zel::test {

inline const QByteArray kSignedInSession =
    R"({"access_token":"a","refresh_token":"r","user_id":"u-7","display_name":"Sara Karimi","email":"sara@example.com","username":"sara.k"})";

// The account pages as the app shows them: the route table in a window, the service's
// auth repository on loopback with stores in memory, and a controller over it that
// the pages use, in one language.
struct AccountScreens {
    ScopedLanguage language;
    ScopedStores stores;
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString()};
    RemoteAuthRepository repository{client, DeviceIdentity(stores.preferences), TokenStore(stores.secure)};
    PendingIntent intent;
    AuthController controller{repository, intent};
    std::unique_ptr<Router> router;
    HistoryService history;
    // The theme's page background behind the routed pages, as the main window has it.
    GlassScaffold window;
    RouterView *view = nullptr;

    explicit AccountScreens(const QString &code = QStringLiteral("en"), QSize size = QSize(720, 900)) : language(code)
    {
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        activeProfileId().setValue(QStringLiteral("p1"));
        setAppAuthRepository(&repository);
        setDemoAuthController(&controller);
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
    ~AccountScreens()
    {
        delete view;
        setAppHistory(nullptr);
        setDemoAuthController(nullptr);
        setAppAuthRepository(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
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
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        settle();
        QWidget *page = view->currentPage();
        return page ? page->findChild<T *>(name) : nullptr;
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
    bool signIn()
    {
        server.enqueue("/auth/login", ScriptedResponse::json(kSignedInSession));
        return QCoro::waitFor(controller.login(QStringLiteral("sara@example.com"), QStringLiteral("password1")));
    }
};

}
