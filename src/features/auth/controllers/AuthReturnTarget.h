#pragma once

#include <QString>
#include <optional>

namespace zel {

class HistoryService;

// A return target that is safe to follow after the auth pages: an in-app path (no
// scheme, no host, not "//…") outside the auth pages, with its query and fragment.
std::optional<QString> authReturnTarget(const std::optional<QString> &from);
// Whether the path is one of the sign-in, registration and password pages (or below one).
bool isAuthPagePath(const QString &path);
// The auth page with "from" set to the safe target, its other query parameters kept.
QString authLocation(const QString &authPath, const std::optional<QString> &from);

// Opens the auth page remembering where to return.
void goAuth(const QString &authPath, const std::optional<QString> &from);
// After signing in: on to the destination (where the flow started, or the redirect asked
// for), in place of the auth page.
void goAfterAuth(const QString &destination);
// The auth pages' close button: to the safe target, else back (or home).
void closeAuth(const std::optional<QString> &from);

}
