#pragma once

#include <QString>
#include <optional>

namespace zel {

class HistoryService;

// A return target that is safe to follow after the auth pages: an in-app path (no
// scheme, no host, not "//…") outside the auth pages, with its query and fragment.
std::optional<QString> authReturnTarget(const std::optional<QString> &from);
// The auth page with "from" set to the safe target, its other query parameters kept.
QString authLocation(const QString &authPath, const std::optional<QString> &from);

// Opens the auth page remembering where to return.
void goAuth(const QString &authPath, const std::optional<QString> &from);
// After signing in: back to where the flow started (replacing the auth page) when that
// is the destination, else on to the destination.
void goAfterAuth(const QString &destination, const std::optional<QString> &from);
// The auth pages' close button: to the safe target, else back (or home).
void closeAuth(const std::optional<QString> &from);

}
