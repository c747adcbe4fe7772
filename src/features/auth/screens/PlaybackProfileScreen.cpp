/*
 * Makes the profile named by an id the active one and reports how that went. The constructor
 * builds a frame that stays, puts a spinner in its middle column and queues resolve(). That
 * coroutine looks the id up in the profile list, passes the switch gate and ends in show(), which
 * swaps the column's single content widget and records the status. A refusal is the exception: it
 * sets the status directly and replaces the page's history entry.
 */
#include "PlaybackProfileScreen.h"

#include "core/activity/AppActivity.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageTitle.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/ProfileRepository.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

using PageTokens = PlaybackProfileTokens;

// The alpha also picks the weight: 1 gives a demi-bold title line, anything below it, such as
// bodyAlpha at 0.54, a normal one.
GlassLabel *playbackProfileLine(const QString &text, qreal size, qreal alpha, const QString &name)
{
    auto *label = new GlassLabel(text, size, alpha < 1 ? QFont::Normal : QFont::DemiBold);
    label->setObjectName(name);
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setAlpha(alpha);
    return label;
}

// Without a router the press does nothing.
void goHomeFromProfile()
{
    if (Router *router = appHistory().router())
        router->go(QStringLiteral("/"));
}

}

PlaybackProfileScreen::PlaybackProfileScreen(QString id, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_column(new QVBoxLayout)
{
    new PageTitle(this, appLocalizations().hubTitle);
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(PageTokens::padding, PageTokens::padding, PageTokens::padding, PageTokens::padding);
    // Equal stretches above and below hold m_column in the vertical middle, whatever height the
    // current content has.
    outer->addStretch(1);
    outer->addLayout(m_column);
    outer->addStretch(1);
    m_column->setSpacing(0);
    DpadInitialFocus::attach(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RoutePageFrame(page));
    show(Status::loading);
    // Once the page stands in its window: the exit PIN's sheet opens over that window.
    AppActivity::queue(this, [this] { startReportingFailure(resolve(), QStringLiteral("profile page")); });
}

QCoro::Task<void> PlaybackProfileScreen::resolve()
{
    QPointer<PlaybackProfileScreen> self(this);
    // The copy lives in the coroutine frame. The search below runs before the page is known to
    // still exist, so it must not read m_id.
    const QString id = m_id;
    // Stays empty when the listing throws, which keeps a failed load apart from a list that lacks
    // the id.
    std::optional<QList<Profile>> profiles;
    try {
        auto listing = appProfileRepository().list();
        profiles = co_await std::move(listing);
    } catch (const AppException &) {
    }
    // The loop runs to the end, so if an id occurred twice the last entry would win.
    std::optional<Profile> found;
    for (const Profile &profile : profiles.value_or(QList<Profile>())) {
        if (profile.id == id)
            found = profile;
    }
    if (!self || !found) {
        // A PIN the switcher had accepted for this visit must not serve a later one.
        appProfileSwitchGate().dropGrant();
        // For the id "c", a loaded list of "a" and "b" gives notFound, while an AppException from
        // list() gives error.
        if (self)
            self->show(profiles ? Status::notFound : Status::error);
        co_return;
    }
    // The gate asks for the exit PIN when this leaves a restricted profile, unless the
    // switcher has just had it accepted; only then does the profile become active.
    auto activating = appProfileSwitchGate().activate(QPointer<QWidget>(this), id);
    const bool activated = co_await std::move(activating);
    if (!self)
        co_return;
    if (!activated) {
        // Set without show(), so the spinner stays up while the entry is replaced instead of a
        // message flashing by.
        self->m_status = Status::refused;
        appReplace(QStringLiteral("/"));
        co_return;
    }
    self->show(Status::found, found);
}

// Hides QWidget::show() for calls made through this class; it changes the content, not the page's
// visibility. The found status needs a profile, because that branch dereferences it unchecked; the
// other statuses ignore the argument.
void PlaybackProfileScreen::show(Status status, const std::optional<Profile> &profile)
{
    const AppLocalizations &l10n = appLocalizations();
    m_status = status;
    // The old content leaves the layout at once but is destroyed only when control is back in the
    // event loop. On the first call there is none to remove.
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (status) {
    case Status::loading:
    case Status::refused: {
        auto *progress = new GlassActivityIndicator;
        progress->setFixedSize(PageTokens::progressSize, PageTokens::progressSize);
        column->addWidget(progress, 0, Qt::AlignHCenter);
        break;
    }
    case Status::found: {
        auto *art = new ArtworkImage;
        art->setFixedSize(PageTokens::avatarSize, PageTokens::avatarSize);
        art->setSource(std::nullopt, profile->artSeed(), MediaShape::circle, GlassGlyph::person);
        column->addWidget(art, 0, Qt::AlignHCenter);
        column->addSpacing(PageTokens::gap);
        column->addWidget(playbackProfileLine(l10n.playbackProfileWatchingAs(profile->name), PageTokens::titleSize, 1,
                                              QStringLiteral("profile-page-title")));
        column->addSpacing(PageTokens::smallGap);
        column->addWidget(playbackProfileLine(l10n.playbackProfileStays, PageTokens::bodySize, PageTokens::bodyAlpha,
                                              QStringLiteral("profile-page-body")));
        break;
    }
    case Status::notFound:
        column->addWidget(playbackProfileLine(l10n.profileUnknown, PageTokens::titleSize, 1,
                                              QStringLiteral("profile-page-title")));
        column->addSpacing(PageTokens::smallGap);
        column->addWidget(playbackProfileLine(l10n.profileDoesNotExist, PageTokens::bodySize, PageTokens::bodyAlpha,
                                              QStringLiteral("profile-page-body")));
        break;
    case Status::error:
        column->addWidget(playbackProfileLine(l10n.profilesLoadFailed, PageTokens::titleSize, 1,
                                              QStringLiteral("profile-page-title")));
        break;
    }
    // The button belongs to the three settled outcomes: found, notFound and error. Loading and
    // refused go on by themselves, so they offer no action.
    if (status != Status::loading && status != Status::refused) {
        column->addSpacing(PageTokens::buttonGap);
        auto *home = new AppButton(l10n.playbackProfileHome);
        home->setObjectName(QStringLiteral("profile-page-home"));
        home->setLeadingGlyph(GlassGlyph::home);
        home->setMinWidth(PageTokens::homeWidth);
        home->setOnPressed(goHomeFromProfile);
        column->addWidget(home, 0, Qt::AlignHCenter);
    }
    m_column->addWidget(m_content);
}

}
