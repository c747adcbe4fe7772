#pragma once

#include <QString>
#include <optional>

namespace zel {

// The shell's layout by window width: a bottom tab bar below 600, a collapsed sidebar
// from 600, an expanded one from 1024.
enum class ShellLayoutClass { mobile, medium, wide };

struct ShellLayoutTokens {
    static constexpr int mediumFrom = 600;
    static constexpr int wideFrom = 1024;
};

ShellLayoutClass shellLayoutClassFor(int width);

// Which navigation item a location selects. A detail page keeps the item it was
// opened from (its origin); pages without an item of their own select none (-1) in the
// sidebar. Origins are remembered from every location that is not a detail page.
class ShellSelection {
public:
    static constexpr int sidebarHome = 0, sidebarExplore = 1, sidebarLibrary = 2;
    static constexpr int tabHome = 0, tabLibrary = 1, tabExplore = 2, tabProfile = 3, tabMore = 4;

    // Remembers the origins of a location that is not a detail page.
    void visit(const QString &path);
    int sidebarIndex(const QString &path) const;
    int tabIndex(const QString &path) const;

    static bool isDetailPath(const QString &path);
    // Equal to the prefix, or below it.
    static bool matches(const QString &path, const QString &prefix);

private:
    std::optional<int> m_sidebarOrigin;
    std::optional<int> m_tabOrigin;
};

}
