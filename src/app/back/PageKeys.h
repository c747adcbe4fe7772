#pragma once

#include "platform/router/RouteState.h"

#include <QString>
#include <QUrl>

namespace zel {

// The location without the player overlay's parameters ("player", "kind", "t"). No
// query is left when nothing else remains; an empty fragment is dropped.
QUrl withoutOverlayParameters(const QUrl &uri);

// The page key of the detail pages: their location without the overlay parameters,
// so opening, moving or closing the player over a title keeps its page.
QString uriPageKey(const RouteState &state);

}
