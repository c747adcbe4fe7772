/*
 * Fills a sheet whose top slot changes from a spinner to either a row of profile tiles or an error
 * label, while the button below it stays. The sheet and the trailing name label each fetch the
 * profile list in their own load() and compare its ids with the shared activeProfileId(), which
 * nothing here writes. Activating a tile runs select(): it awaits the switch gate, closes the
 * overlay and then navigates. The coroutines that touch a widget after an await hold a QPointer to
 * it and check it first, because the widget may be destroyed in the meantime.
 */
#include "ProfileSwitcherSheet.h"

#include "core/data/ActiveProfile.h"
#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/DirectionalChevron.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/ProfileRepository.h"
#include "features/auth/widgets/SwitcherAvatar.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/ModalFocus.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/ThemeColour.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

using SwitcherTokens = ProfileSwitcherTokens;

// One profile: its artwork in a circle over its name.
MediaFocusable *switcherTile(const Profile &profile, std::function<void()> onTap)
{
    // Read once while the tile is built, so its ring, selected state and description do not follow
    // a later change of the active id.
    const bool active = profile.id == activeProfileId().value();
    auto *content = new QWidget;
    content->setFixedWidth(SwitcherTokens::tileWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The avatar widget already holds the ring's room below the picture (3 + 3), so only 8 - 3 - 3
    // = 2 is added here, which puts the name 8 below the picture itself.
    column->setSpacing(SwitcherTokens::nameGap - SwitcherTokens::activeRingGap - SwitcherTokens::activeRingWidth);
    column->addWidget(new SwitcherAvatar(profile, active), 0, Qt::AlignHCenter);
    auto *name = new GlassLabel(profile.name, SwitcherTokens::nameSize);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(name);
    auto *tile = new MediaFocusable;
    tile->setObjectName(QStringLiteral("profile-tile-") + profile.id);
    tile->setRadius(SwitcherTokens::tileRadius);
    tile->setChild(content);
    QString label = appLocalizations().switcherProfileSemantic(profile.name);
    tile->setSemanticLabel(label);
    tile->setSelected(active);
    if (active)
        tile->setAccessibleDescription(appLocalizations().hubCurrentProfile);
    tile->setOnActivate(std::move(onTap));
    return tile;
}

// Shared by both load() methods. An exception from the repository comes out of their co_await,
// where each catches AppException.
QCoro::Task<QList<Profile>> listProfilesForSwitcher()
{
    auto listing = appProfileRepository().list();
    co_return co_await std::move(listing);
}

}

ProfileSwitcherSheet::ProfileSwitcherSheet(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("profile-switcher"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(SwitcherTokens::spacing);
    auto *progress = new QWidget;
    auto *box = new QVBoxLayout(progress);
    box->setContentsMargins(SwitcherTokens::progressPadding, SwitcherTokens::progressPadding,
                            SwitcherTokens::progressPadding, SwitcherTokens::progressPadding);
    box->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
    // The body must go in before the button is appended: replaceBody() inserts at index 0, and the
    // button then lands under it.
    replaceBody(progress);
    auto *manage = new AppButton(appLocalizations().hubManageProfiles);
    manage->setObjectName(QStringLiteral("profile-switcher-manage"));
    manage->setStyle(AppButtonStyle::secondary);
    manage->setSize(AppButtonSize::small);
    manage->setMinWidth(SwitcherTokens::manageWidth);
    manage->setOnPressed([manage] {
        GlassOverlayEntry::closeEnclosing(manage);
        goOrReplace(QStringLiteral("/profiles"));
    });
    m_column->addWidget(manage, 0, Qt::AlignHCenter);
    // Started last, since a QCoro task runs at once up to its first suspension: a list that is
    // ready immediately already finds the column and the spinner to replace.
    startReportingFailure(load(), QStringLiteral("profile switcher list"));
}

// Swaps what stands in the column's first slot. The layout makes the new body a child of the
// sheet, so the sheet owns it; the old one is deleted once control is back in the event loop. On
// the first call m_body is null and there is nothing to remove.
void ProfileSwitcherSheet::replaceBody(QWidget *body)
{
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    m_column->insertWidget(0, body);
}

QCoro::Task<void> ProfileSwitcherSheet::load()
{
    QPointer<ProfileSwitcherSheet> self(this);
    // Stays empty only when the fetch failed. An account with no profiles gives an engaged, empty
    // list and goes to showProfiles(), not to the error label.
    std::optional<QList<Profile>> profiles;
    try {
        auto listing = listProfilesForSwitcher();
        profiles = co_await std::move(listing);
    } catch (const AppException &) {
    }
    if (!self)
        co_return;
    if (profiles) {
        self->showProfiles(*profiles);
        co_return;
    }
    auto *failed = new GlassLabel(appLocalizations().profilesLoadFailed, SwitcherTokens::textSize);
    failed->setObjectName(QStringLiteral("profile-switcher-error"));
    failed->setLines(GlassLabel::Lines::wrap);
    failed->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    ThemeColour::set(failed, [](const GlassTheme &glass) { return glass.error(); });
    failed->setContentsMargins(SwitcherTokens::errorPadding, SwitcherTokens::errorPadding, SwitcherTokens::errorPadding,
                               SwitcherTokens::errorPadding);
    self->replaceBody(failed);
}

void ProfileSwitcherSheet::showProfiles(const QList<Profile> &profiles)
{
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("profile-switcher-tiles"));
    SectionFocusScope::attach(grid, QStringLiteral("profile-switcher"));
    auto *row = new QHBoxLayout(grid);
    row->setSpacing(SwitcherTokens::spacing);
    // This stretch and the one after the tiles share the spare width, which centres the row.
    row->addStretch();
    MediaFocusable *opening = nullptr;
    for (const Profile &profile : profiles) {
        const QString id = profile.id;
        // The id is captured as a copy because the tile outlives the list being iterated; the
        // sheet can be captured plainly because the tile is its descendant.
        auto *tile = switcherTile(profile, [this, id] {
            startReportingFailure(select(id), QStringLiteral("profile switch"));
        });
        // The first tile is taken as a fallback and the active one replaces it. With profiles A,
        // B, C and B active, opening goes A, then B, and C leaves it alone.
        if (!opening || id == activeProfileId().value())
            opening = tile;
        row->addWidget(tile);
    }
    row->addStretch();
    replaceBody(grid);
    // The sheet opens on who is watching now (else the first profile), as a remote user
    // expects, not on "Manage Profiles" below.
    if (opening)
        ModalFocus::takeFirstFocus(opening);
    // The list usually arrives after the sheet showed and its first control took focus.
    grid->show();
    // Focus moves only when the layer found holds this sheet, so a late list does not pull it out
    // of some other layer.
    if (QWidget *layer = ModalFocus::topIn(this); layer && layer->isAncestorOf(this))
        ModalFocus::focusFirst(layer);
}

// The id is taken by value so that it lives in the coroutine's frame, across the wait for the gate
// and after the sheet has closed.
QCoro::Task<void> ProfileSwitcherSheet::select(QString profileId)
{
    QPointer<ProfileSwitcherSheet> self(this);
    auto confirming = appProfileSwitchGate().confirmProfileSwitch(QPointer<QWidget>(this), profileId);
    const bool allowed = co_await std::move(confirming);
    // A refusal returns before the overlay is closed, so the sheet stays open for another choice.
    if (!allowed || !self)
        co_return;
    GlassOverlayEntry::closeEnclosing(self);
    goOrReplace(QStringLiteral("/profile/") + profileId);
}

ActiveProfileTrailing::ActiveProfileTrailing(QWidget *parent)
    : QWidget(parent), m_name(new GlassLabel(QString(), SwitcherTokens::textSize))
{
    // Mouse events pass through to the widget underneath, so a click on the name or the chevron
    // counts as a click on the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SwitcherTokens::trailingGap);
    m_name->setObjectName(QStringLiteral("active-profile-name"));
    m_name->setAlpha(SwitcherTokens::trailingAlpha);
    m_name->setMaximumWidth(SwitcherTokens::trailingMaxWidth);
    m_name->hide();
    row->addWidget(m_name);
    row->addWidget(new DirectionalChevron);
    connect(&activeProfileId(), &ChangeNotifier::changed, this, &ActiveProfileTrailing::refresh);
    startReportingFailure(load(), QStringLiteral("active profile name"));
}

// isHidden() tells only whether the label itself was hidden, so the name is also given while a
// parent is not yet on screen; isVisible() would be false then.
QString ActiveProfileTrailing::name() const { return m_name->isHidden() ? QString() : m_name->text(); }

QCoro::Task<void> ActiveProfileTrailing::load()
{
    QPointer<ActiveProfileTrailing> self(this);
    std::optional<QList<Profile>> profiles;
    try {
        auto listing = listProfilesForSwitcher();
        profiles = co_await std::move(listing);
    } catch (const AppException &) {
    }
    // A failed fetch leaves m_profiles empty and the name hidden, with no message; the chevron
    // stands alone.
    if (!self || !profiles)
        co_return;
    self->m_profiles = std::move(profiles);
    self->refresh();
}

// Looks the active id up in the list kept by load(), without fetching again. Before the list
// arrives, or when the id is not in it, the name is empty and the label is hidden.
void ActiveProfileTrailing::refresh()
{
    QString name;
    if (m_profiles) {
        for (const Profile &profile : *m_profiles) {
            if (profile.id == activeProfileId().value()) {
                name = profile.name;
                break;
            }
        }
    }
    m_name->setText(name);
    m_name->setVisible(!name.isEmpty());
}

}
