/*
 * Sets up the account pages for a test and signs in through the real controller and repository
 * against a scripted loopback server. The constructor installs the repository and controller as
 * globals before it opens the window, and the destructor undoes this in reverse.
 */
#pragma once

#include "core/data/ActiveProfile.h"
#include "core/network/ApiClient.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "LoopbackServer.h"
#include "RoutedAppWindow.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"

#include <QApplication>
#include <QTest>

namespace zel::test {

inline const QByteArray kSignedInSession =
    R"({"access_token":"a","refresh_token":"r","user_id":"u-7","display_name":"Sara Karimi","email":"sara@example.com","username":"sara.k"})";

// The account pages as the app shows them: the route table in a window, the service's
// auth repository on loopback with stores in memory, and a controller over it that
// the pages use, in one language.
struct AccountScreens : RoutedAppWindow {
    // The order of the members matters: the client takes the server's address, the repository the
    // client and stores, and the controller the repository, so each is built after what it uses
    // and destroyed before it.
    ScopedLanguage language;
    ScopedStores stores;
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString()};
    RemoteAuthRepository repository{client, DeviceIdentity(stores.preferences), TokenStore(stores.secure)};
    PendingIntent intent;
    AuthController controller{repository, intent};

    explicit AccountScreens(const QString &code = QStringLiteral("en"), QSize size = QSize(720, 900)) : language(code)
    {
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        activeProfileId().setValue(QStringLiteral("p1"));
        setAppAuthRepository(&repository);
        setDemoAuthController(&controller);
        open(size);
    }
    ~AccountScreens()
    {
        // The window closes first, while the controller and repository are still installed and
        // alive.
        close();
        setDemoAuthController(nullptr);
        setAppAuthRepository(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Pending work is let finish first, so the page searched is the one now current. Null when
        // there is no page, or no child with both this name and type.
        settle();
        QWidget *page = view->currentPage();
        return page ? page->findChild<T *>(name) : nullptr;
    }
    bool signIn()
    {
        // The answer is queued before the login starts, since waitFor() returns only once the
        // login is over.
        server.enqueue("/auth/login", ScriptedResponse::json(kSignedInSession));
        return QCoro::waitFor(controller.login(QStringLiteral("sara@example.com"), QStringLiteral("password1")));
    }
};

}
