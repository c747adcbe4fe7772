/*
 * Declares the account page and its measurements. build() takes an optional session, while
 * signedInView(), accountCard() and membershipCard() take a Session by reference, so they can only
 * be called once a session exists; guestView() needs none. Signing out, switching and opening the
 * paywall are QCoro tasks, which can suspend and resume. The opener handed to the constructor is
 * the only state the class declares.
 */
#pragma once

#include "core/widgets/sheets/SheetOpeners.h"
#include "features/auth/data/Session.h"

#include <QCoroTask>
#include <QWidget>

namespace zel {

class AppButton;
class GlassListTile;

struct ProfileScreenTokens {
    static constexpr int maxWidth = 600;
    static constexpr int paddingHorizontal = 20;
    static constexpr int paddingVertical = 24;
    static constexpr int cardGap = 16;
    static constexpr int sectionGap = 24;
    static constexpr int headerGap = 8;
    static constexpr int gap = 12;
    static constexpr int detailGap = 6;
    static constexpr int guestRowFromWidth = 400;
    static constexpr qreal headlineSize = 24;
    static constexpr qreal lineSize = 15;
    static constexpr qreal lineAlpha = 0.6;
    static constexpr int cardPaddingHorizontal = 16;
    static constexpr int cardPaddingVertical = 20;
    static constexpr qreal cardRadius = 16;
    // An avatar of 72 centred in a box of 82 leaves (82 - 72) / 2 = 5 on each side, more than the
    // ring of 2.5 needs. The focus radius of 41 is half the box, a full circle, so change these
    // values together.
    static constexpr int heroBox = 82;
    static constexpr int heroAvatar = 72;
    static constexpr qreal heroRing = 2.5;
    static constexpr qreal heroFocusRadius = 41;
    static constexpr qreal nameSize = 20;
    static constexpr qreal detailSize = 14;
    static constexpr qreal handleAlpha = 0.75;
    static constexpr qreal emailAlpha = 0.6;
    static constexpr int smallButtonWidth = 160;
    static constexpr int membershipPadding = 16;
    static constexpr qreal membershipFocusRadius = 14;
    static constexpr qreal membershipIcon = 28;
    static constexpr qreal membershipTitleSize = 16;
    static constexpr qreal membershipBodySize = 13;
    static constexpr qreal membershipBodyAlpha = 0.6;
    static constexpr int confirmWidth = 220;
};

// The page of "/auth", the account hub: an invitation to sign in for a guest; for a
// signed-in user the account card, the membership card, profiles, activity, account
// links and the two ways to sign out. The membership card opens the paywall through
// openPaywall.
class ProfileScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ProfileScreen(SheetOpener openPaywall, QWidget *parent = nullptr);

private:
    QWidget *build(const std::optional<Session> &session);
    QWidget *guestView();
    // The session is borrowed for the call: a tap handler that outlives it must copy what it
    // needs.
    QWidget *signedInView(const Session &session);
    QWidget *accountCard(const Session &session);
    QWidget *membershipCard(const Session &session);
    QWidget *section(const QString &title, const QList<QWidget *> &rows);
    GlassListTile *tile(const QString &name, const QString &title, std::function<void()> onTap);
    QCoro::Task<void> confirmLogout(bool allDevices);
    QCoro::Task<void> openSwitcher();
    QCoro::Task<void> openPaywall();

    SheetOpener m_openPaywall;
};

}
