#pragma once

#include "platform/router/Router.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace zel {

// Closes a sheet or dialog once when the location's path changes underneath it. A
// change of the query alone (the player's parameters, say) leaves it open.
class DismissOnRouteChange : public QObject {
    Q_OBJECT
public:
    // The router is the one around the overlay when none is given; the dismissal
    // closes the overlay unless another one is given.
    explicit DismissOnRouteChange(QWidget *overlay, Router *router = nullptr, std::function<void()> dismiss = {});

private:
    void onRouterChanged();

    QPointer<QWidget> m_overlay;
    QPointer<Router> m_router;
    std::function<void()> m_dismiss;
    QString m_lastPath;
    bool m_dismissed = false;
};

}
