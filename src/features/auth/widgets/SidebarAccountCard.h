#pragma once

#include <QWidget>

namespace zel {

class SessionBuilder;

struct SidebarAccountCardTokens {
    static constexpr int buttonGap = 8;
    static constexpr qreal rowRadius = 16;
    static constexpr int rowPadding = 8;
    static constexpr int avatarSize = 36;
    static constexpr int avatarGap = 10;
    static constexpr qreal nameSize = 15;
    static constexpr qreal membershipSize = 12;
    static constexpr qreal membershipIcon = 11;
    static constexpr int membershipIconGap = 4;
    static constexpr qreal freeAlpha = 0.6;
    static constexpr int linksGap = 8;
    static constexpr int compactAvatar = 44;
    static constexpr qreal compactRadius = 22;
    static constexpr qreal linkAlpha = 0.6;
};

// The account block at the foot of the navigation sidebar: "Log in" and "Register"
// for a guest (an icon link when the sidebar is collapsed); for a signed-in user the
// avatar, name and membership opening the account hub, with links to the profile,
// premium and settings pages (the avatar alone when collapsed).
class SidebarAccountCard : public QWidget {
    Q_OBJECT
public:
    explicit SidebarAccountCard(bool expanded, QWidget *parent = nullptr);
    // Whether the location is the account hub, a profile page or the profile list.
    static bool isProfileFamily(const QString &location);

private:
    QWidget *build();
    QWidget *guest();
    QWidget *signedIn();

    bool m_expanded = false;
    SessionBuilder *m_builder = nullptr;
};

}
