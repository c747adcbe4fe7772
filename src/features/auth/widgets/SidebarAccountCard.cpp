/*
 * Builds the sidebar's account block anew each time the session or the navigation history changes,
 * so what is built can take its state as fixed. A SessionBuilder drives this: it calls build(),
 * which picks guest() or signedIn(), and each of these has a collapsed and an expanded form. The
 * helpers at the top read the current location from the router or the history, both to mark the
 * selected link and to decide whether a press needs to navigate. Handlers read the location when
 * pressed, not when built.
 */
#include "SidebarAccountCard.h"

#include "base/Clock.h"
#include "core/focus/MediaFocusable.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "features/auth/data/ProfileMembership.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/Router.h"
#include "SessionWidgets.h"
#include "platform/glass/ThemeColour.h"

#include <QHBoxLayout>
#include <QUrl>

namespace zel {
namespace {

using CardTokens = SidebarAccountCardTokens;

// The full location with its query, from the router when there is one and otherwise from the
// history service.
QString sidebarLocation()
{
    Router *router = appHistory().router();
    return router ? router->location() : appHistory().currentLocation();
}

// Drops the query and fragment, so that "/settings?from=/auth" compares equal to "/settings".
QString sidebarPath() { return QUrl(sidebarLocation()).path(); }

// Opens a page unless it is the page already shown.
void openUnlessCurrent(const QString &path)
{
    if (sidebarPath() == path)
        return;
    // Without a router the press does nothing.
    if (Router *router = appHistory().router())
        router->go(path);
}

// The checked state marks the link of the page shown. It is set once here, and a change of page
// brings a newly built link.
AppIconButton *sidebarLink(GlassGlyph glyph, const QString &label, bool selected, std::function<void()> onTap)
{
    auto *link = new AppIconButton(glyph, label);
    link->setStyle(AppIconButtonStyle::plain);
    link->setCheckable(true);
    link->setChecked(selected);
    link->setOnPressed(std::move(onTap));
    return link;
}

}

SidebarAccountCard::SidebarAccountCard(bool expanded, QWidget *parent) : QWidget(parent), m_expanded(expanded)
{
    setObjectName(QStringLiteral("sidebar-account-card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The session argument is ignored because build() asks the controller itself. SessionBuilder
    // calls this from its own constructor, so build() first runs before m_builder is assigned: it
    // may use m_expanded, set in the initialiser list, but not m_builder.
    m_builder = new SessionBuilder([this](const std::optional<Session> &) { return build(); });
    // Collapsed, the avatar or link stands on the column of the sidebar's icons.
    layout->addWidget(m_builder, 0, expanded ? Qt::Alignment() : Qt::Alignment(Qt::AlignHCenter));
    // The links' selection follows the page shown.
    connect(&appHistory(), &ChangeNotifier::changed, m_builder, &SessionBuilder::rebuild);
}

// Expects a bare path, as sidebarPath() gives: "/auth?x=1" would not match. A root matches exactly
// or followed by a slash, so "/profile/7" belongs while "/profilesettings" does not; "/profiles"
// needs its own entry for the same reason.
bool SidebarAccountCard::isProfileFamily(const QString &location)
{
    for (const QString &root : {QStringLiteral("/auth"), QStringLiteral("/profile"), QStringLiteral("/profiles")}) {
        if (location == root || location.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

QWidget *SidebarAccountCard::build() { return demoAuthController().session() ? signedIn() : guest(); }

QWidget *SidebarAccountCard::guest()
{
    const AppLocalizations &l10n = appLocalizations();
    // The location is read at the press and handed on whole, query included, as the place the user
    // came from.
    auto openAuth = [](const QString &path) { goAuth(path, sidebarLocation()); };
    if (!m_expanded) {
        auto *link = sidebarLink(GlassGlyph::person, l10n.sidebarLogIn, false,
                                 [openAuth] { openAuth(QStringLiteral("/login")); });
        // The same object name as the expanded button's, so a lookup by name finds the log-in
        // control in either form.
        link->setObjectName(QStringLiteral("sidebar-log-in"));
        return link;
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(CardTokens::buttonGap);
    auto *logIn = new AppButton(l10n.sidebarLogIn);
    logIn->setObjectName(QStringLiteral("sidebar-log-in"));
    logIn->setStyle(AppButtonStyle::primary);
    logIn->setExpand(true);
    logIn->setOnPressed([openAuth] { openAuth(QStringLiteral("/login")); });
    auto *reg = new AppButton(l10n.sidebarRegister);
    reg->setObjectName(QStringLiteral("sidebar-register"));
    reg->setStyle(AppButtonStyle::secondary);
    reg->setExpand(true);
    reg->setOnPressed([openAuth] { openAuth(QStringLiteral("/register")); });
    column->addWidget(logIn);
    column->addWidget(reg);
    return box;
}

QWidget *SidebarAccountCard::signedIn()
{
    const AppLocalizations &l10n = appLocalizations();
    // Dereferenced without a check, so this method may be called only while a session exists;
    // build() tests for that. The copy keeps the values steady while the widgets are built.
    const Session session = *demoAuthController().session();
    const QString semantic = l10n.sidebarOpenProfile(session.displayName);
    auto openHub = [] { openUnlessCurrent(QStringLiteral("/auth")); };
    if (!m_expanded) {
        auto *avatar = new SessionAvatar(session);
        avatar->setFixedSize(CardTokens::compactAvatar, CardTokens::compactAvatar);
        // The picture lets mouse events through to the focusable around it, which carries the
        // activation; the expanded row does the same with its content.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *compact = new MediaFocusable;
        compact->setObjectName(QStringLiteral("sidebar-account-avatar"));
        compact->setRadius(CardTokens::compactRadius);
        compact->setChild(avatar);
        compact->setFixedSize(CardTokens::compactAvatar, CardTokens::compactAvatar);
        compact->setSemanticLabel(semantic);
        // Collapsed, the name is not written anywhere, so the tooltip gives it.
        compact->setToolTip(session.displayName);
        compact->setOnActivate(openHub);
        return compact;
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(CardTokens::linksGap);

    auto *rowContent = new QWidget;
    rowContent->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(rowContent);
    row->setContentsMargins(CardTokens::rowPadding, CardTokens::rowPadding, CardTokens::rowPadding, CardTokens::rowPadding);
    row->setSpacing(CardTokens::avatarGap);
    auto *avatar = new SessionAvatar(session);
    avatar->setFixedSize(CardTokens::avatarSize, CardTokens::avatarSize);
    row->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = new GlassLabel(session.displayName, CardTokens::nameSize, QFont::DemiBold);
    name->setObjectName(QStringLiteral("sidebar-account-name"));
    texts->addWidget(name);
    // Worked out for the moment of building. A membership that changes merely with time shows at
    // the next rebuild.
    const ProfileMembership membership = profileMembershipOf(session, appClock().now());
    auto *line = new QHBoxLayout;
    line->setSpacing(CardTokens::membershipIconGap);
    if (membership != ProfileMembership::free)
        line->addWidget(new GlassGlyphView(GlassGlyph::star, CardTokens::membershipIcon,
                                           [](const GlassTheme &glass) { return glass.premium; }));
    auto *label = new GlassLabel(membershipLabel(membership, l10n), CardTokens::membershipSize);
    label->setObjectName(QStringLiteral("sidebar-account-membership"));
    // A free membership is dimmed text without the star; the others take the premium colour that
    // the star has too.
    if (membership == ProfileMembership::free)
        label->setAlpha(CardTokens::freeAlpha);
    else
        ThemeColour::set(label, [](const GlassTheme &glass) { return glass.premium; });
    // The label takes the width left beside the star, and the texts likewise take what the avatar
    // leaves.
    line->addWidget(label, 1);
    texts->addLayout(line);
    row->addLayout(texts, 1);
    auto *open = new MediaFocusable;
    open->setObjectName(QStringLiteral("sidebar-account-row"));
    open->setRadius(CardTokens::rowRadius);
    open->setChild(rowContent);
    open->setSemanticLabel(semantic);
    open->setOnActivate(openHub);
    column->addWidget(open);

    const QString location = sidebarPath();
    auto *links = new QHBoxLayout;
    // Selected on the whole profile family though it opens only "/auth". On "/profile/7" it is
    // therefore marked and a press still goes to the hub; on "/auth" a press does nothing.
    auto *profile = sidebarLink(GlassGlyph::person, l10n.sidebarProfile, isProfileFamily(location), openHub);
    profile->setObjectName(QStringLiteral("sidebar-link-profile"));
    auto *premium = sidebarLink(GlassGlyph::star, l10n.sidebarPremium, location == QLatin1String("/premium"),
                                [] { openUnlessCurrent(QStringLiteral("/premium")); });
    premium->setObjectName(QStringLiteral("sidebar-link-premium"));
    // Unlike the other two links, this one passes the current location along with the target and
    // navigates without first comparing the paths.
    auto *settings = sidebarLink(GlassGlyph::gear, l10n.sidebarSettings, location == QLatin1String("/settings"), [] {
        goOrReplace(locationWithFrom(QStringLiteral("/settings"), sidebarLocation()));
    });
    settings->setObjectName(QStringLiteral("sidebar-link-settings"));
    // Equal stretch gives the three links equal shares of the width, each centred in its share.
    for (AppIconButton *link : {profile, premium, settings})
        links->addWidget(link, 1, Qt::AlignHCenter);
    column->addLayout(links);
    return box;
}

}
