#pragma once

#include <QString>

namespace zel {

// The viewer part of the service's detail cache keys ("<scope>|track:42"): "guest" or
// "<user id>:p"/":f" (premium or free), then ":" and the active profile id ("null" when
// none). Pages cached for one viewer are never shown to another.
QString detailCacheScope();

}
