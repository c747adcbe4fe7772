#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zel {

// The in-app location a start's arguments ask for: the first argument that is an
// address inside the app ("/movie/12?player=12") or a shared title link on the public
// web origin, reduced to its path and query. Anything else is ignored.
std::optional<QString> deepLinkLocation(const QStringList &arguments);

// A later start handed its arguments over: the window comes to the front and opens the
// deep link among them, if any.
void takeHandedOverArguments(QWidget &window, const QStringList &arguments);

}
