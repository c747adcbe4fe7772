#pragma once

#include "Router.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zel {

// Shows the router's current page, inside its shell frame when the page belongs to a
// shell route. A page is built the first time its key is visited and lives while the
// key stays the same; the shell frame lives while the location stays within its shell.
class RouterView : public QWidget {
    Q_OBJECT
public:
    explicit RouterView(Router &router, QWidget *parent = nullptr);

    Router &router() const { return m_router; }
    QWidget *currentPage() const { return m_page; }
    ShellFrame *currentShell() const { return m_shell; }

    // The router shown by the nearest router view around the widget, else by one in the
    // widget's window (overlays sit beside the routed content, not inside it).
    static Router *routerOf(const QWidget *widget);

private:
    void sync();
    void syncOnce();
    void showContent(QWidget *content);

    Router &m_router;
    QVBoxLayout *m_layout = nullptr;
    QPointer<ShellFrame> m_shell;
    const Route *m_shellRoute = nullptr;
    QPointer<QWidget> m_page;
    QString m_pageKey;
    bool m_syncing = false;
    bool m_resyncRequested = false;
};

}
