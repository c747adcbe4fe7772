#pragma once

#include <QCoroTask>

class QWidget;

namespace zel {

class Router;
struct AppShellSources;

// The sheet behind the tab bar's More: Go Premium (unless the account has premium),
// Settings, Downloads (with the number of active downloads) and Sign Out, which asks first.
struct MoreSheet {
    static QCoro::Task<void> show(QWidget *context, Router &router, AppShellSources &sources);
};

}
