/*
 * Builds the account hub in a signed-in or a guest form, chosen by whether there is a session. The
 * session reaches build(), which makes a fresh scroll page around the matching view; the views are
 * put together from small helpers for labels, tiles and titled sections, so they keep no state
 * between builds. Most tiles just navigate, while the paywall, the profile switcher and signing
 * out run as coroutines that wait for a sheet. Signing out of all devices has to pass the profile
 * gate before its question is asked.
 */
#include "ProfileScreen.h"

#include "base/Clock.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/MediaFocusable.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/DateFormatting.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/ScrollMemory.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/buttons/DirectionalChevron.h"
#include "core/widgets/KitSupport.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/ProfileMembership.h"
#include "features/auth/widgets/AuthScaffold.h"
#include "features/auth/widgets/ProfileSwitcherSheet.h"
#include "features/auth/widgets/SessionWidgets.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/ThemeColour.h"
#include "platform/router/Router.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

namespace zel {
namespace {

using HubTokens = ProfileScreenTokens;

// Shared by the avatar and the edit button of the account card, so both lead to the same place.
void openAccountEdit() { goOrReplace(QStringLiteral("/auth/edit")); }

// Centred text that wraps, so a long translation or name grows downwards instead of being cut.
// Weight and opacity default to normal and full.
GlassLabel *hubLabel(const QString &text, qreal size, QFont::Weight weight = QFont::Normal, qreal alpha = 1)
{
    auto *label = new GlassLabel(text, size, weight);
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setAlpha(alpha);
    return label;
}

// Two large buttons side by side from 400 wide, stacked below.
class HubGuestActions : public QWidget {
public:
    HubGuestActions()
    {
        const AppLocalizations &l10n = appLocalizations();
        setObjectName(QStringLiteral("hub-guest-actions"));
        // Starts stacked because the width isn't known yet; resizeEvent picks the real direction
        // once the widget is given a size.
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(HubTokens::gap);
        auto *signIn = new AppButton(l10n.hubSignIn);
        signIn->setObjectName(QStringLiteral("hub-sign-in"));
        signIn->setStyle(AppButtonStyle::primary);
        signIn->setSize(AppButtonSize::large);
        signIn->setExpand(true);
        signIn->setOnPressed([] { goOrReplace(QStringLiteral("/login")); });
        auto *create = new AppButton(l10n.hubCreateAccount);
        create->setObjectName(QStringLiteral("hub-create-account"));
        create->setStyle(AppButtonStyle::secondary);
        create->setSize(AppButtonSize::large);
        create->setExpand(true);
        create->setOnPressed([] { goOrReplace(QStringLiteral("/register")); });
        // Equal stretch gives both buttons the same share of the width when they stand in a row,
        // however long their texts are.
        m_layout->addWidget(signIn, 1);
        m_layout->addWidget(create, 1);
    }
    // Asks the layout itself, so the answer can't drift from what is on screen.
    bool isRow() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The limit itself counts as wide enough: with a limit of 400, a width of 400 gives a row
        // and 399 gives a stack.
        const auto direction = width() >= HubTokens::guestRowFromWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Resizing sends many events, and setting a direction makes the layout start over, so it
        // is set only when it really changes.
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
    }

private:
    QBoxLayout *m_layout = nullptr;
};

// The avatar in a ring of the premium colour.
class HubAvatarRing : public QWidget {
public:
    explicit HubAvatarRing(const Session &session)
    {
        // The fixed box is larger than the avatar, and the margin left around it is where
        // paintEvent draws the ring.
        setFixedSize(HubTokens::heroBox, HubTokens::heroBox);
        auto *avatar = new SessionAvatar(session, GlassGlyph::person, this);
        const int inset = (HubTokens::heroBox - HubTokens::heroAvatar) / 2;
        avatar->setGeometry(inset, inset, HubTokens::heroAvatar, HubTokens::heroAvatar);
        // The ring takes no presses itself, so they reach the focusable widget it is placed in,
        // which opens the editor.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const GlassTheme theme = GlassTheme::of(this);
        const qreal half = HubTokens::heroRing / 2;
        painter.setPen(QPen(theme.premium, HubTokens::heroRing));
        // A pen paints half its width on each side of the path, so the path is moved out by half
        // the ring to make the stroke end at the avatar's edge. With a box of 100, an avatar of 90
        // and a ring of 2, the margin is 5 and the inset 4, and the stroke covers 3 to 5 from the
        // box's edge.
        const qreal inset = (HubTokens::heroBox - HubTokens::heroAvatar) / 2.0 - half;
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        // The edit badge at the lower end corner.
        const qreal badge = 22;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The end corner is on the left in a right-to-left layout, so x is 0 there. Otherwise the
        // badge sits flush right: in a box 100 wide it starts at 78.
        const QRectF box(rtl ? 0 : width() - badge, height() - badge, badge, badge);
        // Without this the badge would be outlined with the wide premium pen still set from the
        // ring.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent);
        painter.drawEllipse(box);
        // Five pixels off each side of the 22 pixel badge leave a 12 pixel square for the pencil,
        // drawn in a colour chosen to go with the accent behind it.
        GlassGlyphs::paint(painter, GlassGlyph::pencil, box.adjusted(5, 5, -5, -5), onColorFor(theme.accent));
    }
};

}

// The opener is handed in and stored, so this screen can show the paywall without knowing how it
// is built. It is called later, from openPaywall().
ProfileScreen::ProfileScreen(SheetOpener openPaywall, QWidget *parent)
    : QWidget(parent), m_openPaywall(std::move(openPaywall))
{
    new PageTitle(this, appLocalizations().hubTitle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambda holds a plain pointer to the screen. The layout makes the builder a child of the
    // screen, so the builder doesn't outlive it.
    layout->addWidget(new SessionBuilder([this](const std::optional<Session> &session) { return build(session); }));
}

// Makes the whole page anew on each call, including the scroll area. Both forms share the padding,
// the width limit and the centring set up here.
QWidget *ProfileScreen::build(const std::optional<Session> &session)
{
    auto *scroll = pageScrollArea(QStringLiteral("hub-scroll"));
    auto *sheet = new QWidget;
    auto *centre = new QHBoxLayout(sheet);
    centre->setContentsMargins(HubTokens::paddingHorizontal, HubTokens::paddingVertical, HubTokens::paddingHorizontal,
                               HubTokens::paddingVertical);
    QWidget *view = session ? signedInView(*session) : guestView();
    view->setMaximumWidth(HubTokens::maxWidth);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addStretch(1);
    // The weights 1, 100 and 1 let the view take nearly all the room on a narrow window: of 1020
    // pixels it would get about 1000. Once it reaches its maximum width, the two stretches share
    // what is left evenly and so centre it.
    centre->addWidget(view, 100, Qt::AlignTop);
    centre->addStretch(1);
    setScrollContent(scroll, sheet);
    // The guest and the signed-in page differ in length and content, so each has a key of its own
    // and doesn't share a scroll position with the other.
    new ScrollMemory(scroll, session ? QStringLiteral("profile-scroll") : QStringLiteral("profile-guest-scroll"));
    DpadInitialFocus::attach(scroll);
    return scroll;
}

// The name becomes the object name and the title is the visible text. The caller owns the returned
// row until it is added to a group.
GlassListTile *ProfileScreen::tile(const QString &name, const QString &title, std::function<void()> onTap)
{
    auto *row = new AppListTile(title);
    row->setObjectName(name);
    // The handler must hold a function, since calling an empty std::function throws. With the row
    // as context, the connection ends when the row is destroyed.
    connect(row, &QAbstractButton::clicked, row, [onTap = std::move(onTap)] { onTap(); });
    return row;
}

// Stacks an optional header over a group of rows. An empty title leaves the header out altogether,
// as for the premium tile and the sign-out rows.
QWidget *ProfileScreen::section(const QString &title, const QList<QWidget *> &rows)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    // The gap above is part of the section, so callers put sections one after another without
    // adding spacing between them.
    column->setContentsMargins(0, HubTokens::sectionGap, 0, 0);
    column->setSpacing(HubTokens::headerGap);
    if (!title.isEmpty())
        column->addWidget(new GlassSectionHeader(title));
    auto *group = new GlassGroupedSection;
    for (QWidget *row : rows)
        group->addRow(row);
    column->addWidget(group);
    return box;
}

QWidget *ProfileScreen::guestView()
{
    const AppLocalizations &l10n = appLocalizations();
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AuthHeaderMark(GlassGlyph::musicNote), 0, Qt::AlignHCenter);
    column->addSpacing(HubTokens::cardGap);
    column->addWidget(hubLabel(l10n.hubGuestHeadline, HubTokens::headlineSize, QFont::Bold));
    column->addSpacing(HubTokens::headerGap);
    column->addWidget(hubLabel(l10n.hubGuestLine, HubTokens::lineSize, QFont::Normal, HubTokens::lineAlpha));
    column->addSpacing(HubTokens::sectionGap);
    auto *benefits = new GlassGroupedSection;
    const std::pair<GlassGlyph, QString> rows[] = {{GlassGlyph::library, l10n.hubBenefitSync},
                                                   {GlassGlyph::views, l10n.hubBenefitDevices},
                                                   {GlassGlyph::download, l10n.hubBenefitPremium}};
    for (const auto &[glyph, text] : rows) {
        auto *benefit = new GlassListTile(text);
        benefit->setLeadingGlyph(glyph);
        // The benefits are there to be read, not pressed. Taking away focus and mouse input makes
        // keyboard movement pass over them and go on to the buttons.
        benefit->setFocusPolicy(Qt::NoFocus);
        benefit->setAttribute(Qt::WA_TransparentForMouseEvents);
        benefits->addRow(benefit);
    }
    column->addWidget(benefits);
    column->addSpacing(HubTokens::sectionGap);
    column->addWidget(new HubGuestActions);
    // The note and its gap are added together, so nothing is left blank when the repository isn't
    // a demo one.
    if (appAuthRepository().isDemo()) {
        column->addSpacing(HubTokens::cardGap);
        column->addWidget(new DemoNote(l10n.authDemoNoteCredentials));
    }
    auto *premium = tile(QStringLiteral("hub-premium"), l10n.hubPremiumTile, [] { goOrReplace(QStringLiteral("/premium")); });
    // A function of the theme and not a fixed colour, so glyph and title get their colour from
    // whichever theme is passed in.
    const auto premiumInk = [](const GlassTheme &theme) { return theme.premium; };
    premium->setLeadingGlyph(GlassGlyph::star, premiumInk);
    premium->setTitleColour(premiumInk);
    premium->setTrailing(new DirectionalChevron);
    column->addWidget(section(QString(), {premium}));
    // The location carries "/auth" as the place it was opened from; the settings tile of the
    // signed-in view does the same.
    column->addWidget(section(l10n.hubAppSection, {tile(QStringLiteral("hub-settings"), l10n.hubSettings, [] {
                                  goOrReplace(locationWithFrom(QStringLiteral("/settings"), QStringLiteral("/auth")));
                              })}));
    column->addStretch();
    return view;
}

QWidget *ProfileScreen::accountCard(const Session &session)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *card = new GlassSurface(GlassShape::superellipse(HubTokens::cardRadius));
    card->setPadding(QMargins(HubTokens::cardPaddingHorizontal, HubTokens::cardPaddingVertical,
                              HubTokens::cardPaddingHorizontal, HubTokens::cardPaddingVertical));
    auto *column = new QVBoxLayout(card);
    column->setSpacing(HubTokens::detailGap);
    auto *hero = new MediaFocusable;
    // The avatar can be focused and activated like a button, so it needs a spoken label: the
    // picture alone says nothing about what pressing it does.
    hero->setObjectName(QStringLiteral("account-header-avatar"));
    hero->setRadius(HubTokens::heroFocusRadius);
    hero->setSemanticLabel(l10n.hubChangePicture);
    hero->setChild(new HubAvatarRing(session));
    hero->setFixedSize(HubTokens::heroBox, HubTokens::heroBox);
    hero->setOnActivate(openAccountEdit);
    column->addWidget(hero, 0, Qt::AlignHCenter);
    column->addWidget(hubLabel(session.displayName, HubTokens::nameSize, QFont::Bold));
    // The username is optional, and without one the line is left out instead of showing a lone
    // "@".
    if (session.username) {
        auto *handle = hubLabel(QStringLiteral("@") + *session.username, HubTokens::detailSize, QFont::Normal,
                                HubTokens::handleAlpha);
        handle->setObjectName(QStringLiteral("account-header-handle"));
        // Handles and mail addresses read from left to right in every language, so both labels
        // keep that direction under a right-to-left interface too.
        handle->setLayoutDirection(Qt::LeftToRight);
        column->addWidget(handle);
    }
    auto *email = hubLabel(session.email, HubTokens::detailSize, QFont::Normal, HubTokens::emailAlpha);
    email->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(email);
    // Worked out from the session and the time of this build, so a membership that runs out while
    // the page is open shows its new state only after the next build.
    const ProfileMembership membership = profileMembershipOf(session, appClock().now());
    auto *chip = new AppBadge(membershipLabel(membership, l10n));
    chip->setObjectName(QStringLiteral("account-membership-chip"));
    // A free membership gets the ordinary text colour, so the premium colour marks only trial and
    // premium.
    if (membership == ProfileMembership::free)
        ThemeColour::set(chip, [](const GlassTheme &glass) { return glass.onSurface; });
    else
        ThemeColour::set(chip, [](const GlassTheme &glass) { return glass.premium; });
    chip->setLeadingGlyph(GlassGlyph::star);
    column->addWidget(chip, 0, Qt::AlignHCenter);
    auto *edit = new AppButton(l10n.hubEditProfile);
    edit->setObjectName(QStringLiteral("account-edit-action"));
    edit->setStyle(AppButtonStyle::secondary);
    edit->setSize(AppButtonSize::small);
    edit->setMinWidth(HubTokens::smallButtonWidth);
    edit->setOnPressed(openAccountEdit);
    column->addWidget(edit, 0, Qt::AlignHCenter);
    return card;
}

QWidget *ProfileScreen::membershipCard(const Session &session)
{
    const AppLocalizations &l10n = appLocalizations();
    const ProfileMembership membership = profileMembershipOf(session, appClock().now());
    QString title;
    QString body;
    // Filled only for a free membership. Left empty, it keeps the action label off the card
    // further down.
    QString action;
    // Turns the moment into local time before taking the date, so the user sees the day on their
    // own calendar. An end at 23:30 UTC on 31 March reads as 1 April two hours east of UTC.
    auto dateOf = [&l10n](const QDateTime &when) { return formatReleaseDate(when.toLocalTime().date(), l10n); };
    switch (membership) {
    case ProfileMembership::free:
        title = l10n.hubFreeTitle;
        body = l10n.hubFreeBody;
        // The offer names a free try only while the session says the account may still have a
        // trial; otherwise it is an upgrade.
        action = session.trialEligible ? QString(l10n.hubTryFree) : QString(l10n.hubUpgrade);
        break;
    case ProfileMembership::trial:
        title = l10n.hubTrialTitle;
        // Without an end date the trial card shows its title and an empty line, not a made-up
        // date.
        body = session.trialEnd ? l10n.hubTrialEnds(dateOf(*session.trialEnd)) : QString();
        break;
    case ProfileMembership::premium:
        title = l10n.hubPremiumTitle;
        // A premium membership without an expiry date counts as one for life.
        body = session.premiumExpiry ? l10n.hubActiveUntil(dateOf(*session.premiumExpiry)) : QString(l10n.hubLifetime);
        break;
    }
    auto *surface = new GlassSurface(GlassShape::superellipse(HubTokens::cardRadius));
    surface->setPadding(QMargins(HubTokens::membershipPadding, HubTokens::membershipPadding, HubTokens::membershipPadding,
                                 HubTokens::membershipPadding));
    auto *row = new QHBoxLayout(surface);
    row->setSpacing(HubTokens::gap);
    auto *icon = new GlassGlyphView(GlassGlyph::star, HubTokens::membershipIcon,
                                    [](const GlassTheme &glass) { return glass.premium; });
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new GlassLabel(title, HubTokens::membershipTitleSize, QFont::DemiBold);
    titleLabel->setObjectName(QStringLiteral("hub-membership-title"));
    texts->addWidget(titleLabel);
    auto *bodyLabel = new GlassLabel(body, HubTokens::membershipBodySize);
    bodyLabel->setObjectName(QStringLiteral("hub-membership-body"));
    bodyLabel->setLines(GlassLabel::Lines::wrap);
    bodyLabel->setAlpha(HubTokens::membershipBodyAlpha);
    texts->addWidget(bodyLabel);
    // The texts take the spare width, which pushes the action and the chevron to the end of the
    // row and leaves room for the body to wrap.
    row->addLayout(texts, 1);
    if (!action.isEmpty()) {
        auto *actionLabel = new GlassLabel(action, HubTokens::membershipBodySize, QFont::DemiBold);
        ThemeColour::set(actionLabel, [](const GlassTheme &glass) { return glass.premium; });
        row->addWidget(actionLabel);
    }
    row->addWidget(new DirectionalChevron);
    auto *card = new MediaFocusable;
    card->setObjectName(QStringLiteral("hub-membership-card"));
    card->setRadius(HubTokens::membershipFocusRadius);
    card->setChild(surface);
    // The label follows the same test as the handler below, so what is spoken matches what
    // pressing the card does.
    card->setSemanticLabel(membership == ProfileMembership::free ? QString(l10n.hubUpgradeSemantic)
                                                                 : QString(l10n.hubManagePremiumSemantic));
    // Free members get the paywall as a sheet over this screen, while trial and premium members go
    // to the premium page.
    if (membership == ProfileMembership::free)
        card->setOnActivate([this] { startReportingFailure(openPaywall(), QStringLiteral("paywall")); });
    else
        card->setOnActivate([] { goOrReplace(QStringLiteral("/premium")); });
    return card;
}

QWidget *ProfileScreen::signedInView(const Session &session)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(accountCard(session));
    column->addSpacing(HubTokens::cardGap);
    column->addWidget(membershipCard(session));

    // The handler starts a coroutine, and startReportingFailure takes the task, so an error inside
    // it is reported under the given name.
    auto *switchTile = tile(QStringLiteral("hub-switch-profile"), l10n.hubSwitchProfile,
                            [this] { startReportingFailure(openSwitcher(), QStringLiteral("profile switcher")); });
    switchTile->setTrailing(new ActiveProfileTrailing);
    column->addWidget(section(l10n.hubProfilesSection,
                              {switchTile, tile(QStringLiteral("hub-manage-profiles"), l10n.hubManageProfiles,
                                                [] { goOrReplace(QStringLiteral("/profiles")); })}));
    column->addWidget(section(
        l10n.hubActivitySection,
        {tile(QStringLiteral("hub-recently-played"), l10n.hubRecentlyPlayed,
              [] {
                  // Uses the router directly, and without one the press does nothing.
                  if (Router *router = appHistory().router())
                      router->go(QStringLiteral("/library/continue-watching"));
              }),
         tile(QStringLiteral("hub-downloads"), l10n.hubDownloads,
              [] { goOrReplace(locationWithFrom(QStringLiteral("/downloads"), QStringLiteral("/auth"))); })}));
    column->addWidget(section(l10n.hubAccountSection,
                              {tile(QStringLiteral("hub-devices"), l10n.hubDevices,
                                    [] { goOrReplace(QStringLiteral("/devices")); }),
                               tile(QStringLiteral("hub-settings"), l10n.hubSettings, [] {
                                   goOrReplace(locationWithFrom(QStringLiteral("/settings"), QStringLiteral("/auth")));
                               })}));
    // The two sign-out tiles share one coroutine, and the flag alone decides between this device
    // and all of them.
    auto *signOut = tile(QStringLiteral("hub-sign-out"), l10n.hubSignOut,
                         [this] { startReportingFailure(confirmLogout(false), QStringLiteral("sign-out")); });
    auto *signOutAll = tile(QStringLiteral("hub-sign-out-all"), l10n.hubSignOutAll,
                            [this] { startReportingFailure(confirmLogout(true), QStringLiteral("sign-out")); });
    const auto red = [](const GlassTheme &theme) { return theme.error(); };
    // Red marks the two rows that end a session, set apart in a section without a title at the
    // bottom of the page.
    signOut->setTitleColour(red);
    signOutAll->setTitleColour(red);
    column->addWidget(section(QString(), {signOut, signOutAll}));
    column->addStretch();
    return view;
}

// Waits for the sheet but uses no result. Nothing of the screen is touched after the wait, so this
// needs no guard against the screen having gone, unlike confirmLogout().
QCoro::Task<void> ProfileScreen::openPaywall()
{
    auto showing = m_openPaywall(this);
    co_await std::move(showing);
}

QCoro::Task<void> ProfileScreen::openSwitcher()
{
    // The sheet is given a function that makes its content, not a finished widget, and the
    // switcher itself handles what is chosen in it.
    auto showing = AppBottomSheet::show(this, [] { return new ProfileSwitcherSheet; }, appLocalizations().switcherTitle);
    co_await std::move(showing);
}

// Goes through the gate if all devices are meant, then the question, then the sign-out and last
// the move to the start page. A refusal at either of the first two steps ends it with nothing
// changed.
QCoro::Task<void> ProfileScreen::confirmLogout(bool allDevices)
{
    const AppLocalizations &l10n = appLocalizations();
    // The user can leave while a wait is running, and this pointer turns null when the screen is
    // destroyed.
    QPointer<ProfileScreen> self(this);
    if (allDevices) {
        // Signing every device out is the account's business, not a restricted profile's.
        auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
        // Both tests matter: the gate may refuse, or the screen may be gone by the time it agrees,
        // and the sheet opened next needs the screen as its parent.
        if (!co_await std::move(changing) || !self)
            co_return;
    }
    const QString title = allDevices ? l10n.hubSignOutAllTitle : l10n.hubSignOutTitle;
    auto asking = AppBottomSheet::show(this, [allDevices, &l10n] {
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("logout-sheet"));
        auto *column = new QVBoxLayout(body);
        column->setSpacing(0);
        auto *text = new GlassLabel(allDevices ? l10n.hubSignOutAllBody : l10n.hubSignOutBody, HubTokens::lineSize);
        text->setLines(GlassLabel::Lines::wrap);
        text->setAlpha(HubTokens::lineAlpha);
        column->addWidget(text);
        column->addSpacing(HubTokens::sectionGap - 4);
        auto *confirm = new AppButton(allDevices ? l10n.hubSignOutAllConfirm : l10n.hubSignOutConfirm);
        confirm->setObjectName(QStringLiteral("logout-confirm"));
        confirm->setStyle(AppButtonStyle::destructive);
        confirm->setMinWidth(HubTokens::confirmWidth);
        // Closing the sheet with a value ends the wait below, and that value is the answer: true
        // from here, false from the cancel button.
        confirm->setOnPressed([confirm] { GlassOverlayEntry::closeEnclosing(confirm, true); });
        column->addWidget(confirm, 0, Qt::AlignHCenter);
        column->addSpacing(HubTokens::headerGap);
        auto *cancel = new AppTextButton(l10n.hubCancel);
        cancel->setObjectName(QStringLiteral("logout-cancel"));
        cancel->setOnPressed([cancel] { GlassOverlayEntry::closeEnclosing(cancel, false); });
        column->addWidget(cancel, 0, Qt::AlignHCenter);
        return body;
    }, title);
    const QVariant answer = co_await std::move(asking);
    // An empty QVariant also reads as false, so a sheet that closes without an answer counts as
    // cancelled.
    if (!answer.toBool())
        co_return;
    // Once confirmed, the sign-out goes ahead even if the screen has gone meanwhile, because it
    // runs on the controller and uses nothing of the screen.
    auto leaving = demoAuthController().logout(allDevices);
    co_await std::move(leaving);
    // Only the move to the start page depends on the screen: if the user has already left it, they
    // stay where they went.
    if (self) {
        if (Router *router = appHistory().router())
            router->go(QStringLiteral("/"));
    }
}

}
