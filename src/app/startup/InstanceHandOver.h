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

// What a handed-over deep link may open: the page alone. Another program (a browser, a
// file manager) can start the app with any address, so nothing acts without the user:
// the player's parameters and a reset token are dropped, and a profile address (opening
// it makes that profile the viewer) opens nothing.
std::optional<QString> navigationOnly(const QString &location);

// A later start handed its arguments over: the window comes to the front, the full player
// closes so that nothing changes unseen under it, and the deep link among them opens as
// navigationOnly allows. A link it does not open is named refused in the window.
void takeHandedOverArguments(QWidget &window, const QStringList &arguments);
// A later start handed over more than a hand-over carries: the window comes to the front
// and says the link was too long to open.
void refuseOverLongHandOver(QWidget &window);

}
