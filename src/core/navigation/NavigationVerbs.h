#pragma once

#include "HistoryService.h"

#include <QString>
#include <optional>

namespace zel {

// The navigation verbs of the pages. Each works on a history and drives the router that
// history is attached to; a history attached to no router has nothing to drive.

// Back in the history; at its first entry, replace the location by the fallback.
void appBack(const QString &fallback, HistoryService &history = appHistory());

// Go to the location as a replacement of the current history entry.
void appReplace(const QString &location, HistoryService &history = appHistory());

// Standalone pages (settings, sign-in pages, downloads, ...) replace the current entry
// rather than piling up; every other location is a new entry.
void goOrReplace(const QString &location, HistoryService &history = appHistory());

// A finished form goes to the location and leaves the history (see
// HistoryService::leaveFormWithRouter).
void leaveForm(const QString &location, HistoryService &history = appHistory());

// Whether the location's path is one of the standalone pages or lies below one.
bool isStandaloneRoute(const QString &location);

// Where "up" leads from a location: "/explore" and "/library" for their sub-pages,
// "/" for every other page, nothing from "/" itself.
std::optional<QString> parentLocationOf(const QString &location);

// A standalone page's location that remembers where it was opened: the path with the
// single query parameter "from", percent-encoded.
QString locationWithFrom(const QString &path, const QString &from);

}
