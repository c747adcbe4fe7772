/*
 * Maps a window width to a layout class, and a path to the item selected in the sidebar and in the
 * tab bar. Plain paths are looked up in fixed prefix lists; a detail path answers with the origins
 * stored by the last visit to a plain path. So visit has to run for plain locations before a
 * detail page is asked about. The index queries never change the origins.
 */
#include "ShellSelection.h"

#include <QStringList>

namespace zel {
namespace {

const QStringList &shellDetailPaths()
{
    static const QStringList paths{"/movie", "/series", "/album", "/track", "/podcast", "/artist"};
    return paths;
}

const QStringList &shellPathsWithoutSidebarItem()
{
    // These are the paths of the profile and More tab lists below, plus "/premium", which selects
    // the home tab. A path added to either of those lists belongs here too, or the sidebar selects
    // home for it.
    static const QStringList paths{"/premium",         "/auth",           "/profile",  "/profiles",  "/login",
                                   "/register",        "/forgot-password", "/reset-password", "/settings",
                                   "/downloads",       "/devices",        "/releases"};
    return paths;
}

const QStringList &shellProfileTabPaths()
{
    // "/profile" does not cover "/profiles", because prefixes match whole segments; hence both
    // entries.
    static const QStringList paths{"/auth",     "/profile",        "/profiles",      "/login",
                                   "/register", "/forgot-password", "/reset-password"};
    return paths;
}

const QStringList &shellMoreTabPaths()
{
    static const QStringList paths{"/settings", "/downloads", "/devices", "/releases"};
    return paths;
}

bool shellMatchesAny(const QString &path, const QStringList &prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&path](const QString &prefix) { return ShellSelection::matches(path, prefix); });
}

int sidebarIndexOfPlainPath(const QString &path)
{
    // Has to come before the final return, which takes every path left over: "/settings" would
    // otherwise select home.
    if (shellMatchesAny(path, shellPathsWithoutSidebarItem()))
        return -1;
    if (ShellSelection::matches(path, QStringLiteral("/explore")))
        return ShellSelection::sidebarExplore;
    if (ShellSelection::matches(path, QStringLiteral("/library")))
        return ShellSelection::sidebarLibrary;
    return ShellSelection::sidebarHome;
}

// The two bars number their items differently: library is 2 in the sidebar and 1 here, explore 1
// there and 2 here. An index of one must not be used for the other.
int tabIndexOfPlainPath(const QString &path)
{
    if (shellMatchesAny(path, shellProfileTabPaths()))
        return ShellSelection::tabProfile;
    if (shellMatchesAny(path, shellMoreTabPaths()))
        return ShellSelection::tabMore;
    if (ShellSelection::matches(path, QStringLiteral("/library")))
        return ShellSelection::tabLibrary;
    if (ShellSelection::matches(path, QStringLiteral("/explore")))
        return ShellSelection::tabExplore;
    return ShellSelection::tabHome;
}

}

ShellLayoutClass shellLayoutClassFor(int width)
{
    // 599 is mobile, 600 and 1023 are medium, 1024 is wide.
    if (width < ShellLayoutTokens::mediumFrom)
        return ShellLayoutClass::mobile;
    return width >= ShellLayoutTokens::wideFrom ? ShellLayoutClass::wide : ShellLayoutClass::medium;
}

bool ShellSelection::matches(const QString &path, const QString &prefix)
{
    // The added slash keeps "/movies" from matching "/movie", while "/movie/12" does. A query must
    // be cut off beforehand: "/movie?x=1" does not match.
    return path == prefix || path.startsWith(prefix + u'/');
}

bool ShellSelection::isDetailPath(const QString &path) { return shellMatchesAny(path, shellDetailPaths()); }

void ShellSelection::visit(const QString &path)
{
    // Leaving both origins alone carries them through a chain of detail pages: "/library",
    // "/album/3", "/artist/7" still selects library.
    if (isDetailPath(path))
        return;
    m_sidebarOrigin = sidebarIndexOfPlainPath(path);
    m_tabOrigin = tabIndexOfPlainPath(path);
}

int ShellSelection::sidebarIndex(const QString &path) const
{
    // With no plain path visited yet, as when the first location is a detail page, home stands in.
    if (isDetailPath(path))
        return m_sidebarOrigin.value_or(sidebarHome);
    return sidebarIndexOfPlainPath(path);
}

int ShellSelection::tabIndex(const QString &path) const
{
    if (isDetailPath(path))
        return m_tabOrigin.value_or(tabHome);
    return tabIndexOfPlainPath(path);
}

}
