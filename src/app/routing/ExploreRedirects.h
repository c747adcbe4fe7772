#pragma once

#include "platform/router/RouteState.h"

#include <QString>
#include <optional>

namespace zel {

// Older explore locations named a catalogue kind ("/explore/movie", "/explore?type=song");
// these rewrite them to the explore filter's own location.

// The results tab a kind word opens, or nothing for a word that is not a kind.
std::optional<QString> exploreTabForKind(const QString &kindWord);

// "/explore?type=<kind>": the tab's location with the query text; nothing otherwise.
std::optional<QString> exploreTypeRedirect(const RouteState &state);

// "/explore/<kind>": the tab's location with the query text and the first genre;
// "/explore" for an unknown kind.
QString exploreKindRedirect(const RouteState &state);

// "/explore/results?...": the canonical location of the same search.
QString exploreResultsRedirect(const RouteState &state);

}
