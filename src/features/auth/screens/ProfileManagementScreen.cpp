/*
 * Shows the account's profiles as a list of rows and keeps that list current on request. The
 * constructor, F5, the refresh button and the failure panel's retry all start the same load, which
 * ends by building either a list or a failure panel and handing it to one method that swaps the
 * page content. A counter shared by the loads lets the newest one win when several overlap.
 * Tapping a row only navigates: the editing happens on the route it opens.
 */
#include "ProfileManagementScreen.h"

#include "core/data/ActiveProfile.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/ScrollMemory.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/buttons/DirectionalChevron.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/ProfileLevels.h"
#include "features/auth/data/ProfileRepository.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>

namespace zel {
namespace {

using ManageTokens = ProfileManagementTokens;

// A profile's row: its picture, name and level, "Active" when it is the active one.
GlassListTile *profileRow(const Profile &profile)
{
    const AppLocalizations &l10n = appLocalizations();
    // Read once while the row is built, so the badge and the spoken label show the profile active
    // at that moment. A later switch appears when the rows are built again.
    const bool active = profile.id == activeProfileId().value();
    const QString level = profileLevelLabel(profile.maturityLevel, l10n);
    auto *row = new AppListTile(profile.name);
    row->setObjectName(QStringLiteral("profile-row-") + profile.id);
    row->setSubtitle(level);
    // The spoken label carries the level and, for the active profile, the same word as the badge,
    // so the state doesn't depend on seeing the badge.
    QString label = l10n.profileManageRowSemantic(profile.name, level);
    if (active)
        label += QString(l10n.detailListSeparator) + QString(l10n.profileManageActive);
    row->setAccessibleName(label);
    auto *trailing = new QWidget;
    // Lets presses on the badge and the chevron fall through to the row beneath, which has the
    // click handler.
    trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *end = new QHBoxLayout(trailing);
    end->setContentsMargins(0, 0, 0, 0);
    if (active) {
        auto *badge = new AppBadge(l10n.profileManageActive);
        badge->setObjectName(QStringLiteral("profile-active-badge"));
        end->addWidget(badge);
    }
    end->addWidget(new DirectionalChevron);
    row->setTrailing(trailing);
    row->setLeadingGlyph(GlassGlyph::person);
    // The handler runs long after this function returns, so it keeps its own copy of the id
    // instead of the reference to the profile.
    const QString id = profile.id;
    QObject::connect(row, &QAbstractButton::clicked, row,
                     [id] { goOrReplace(QStringLiteral("/profiles/") + id + QStringLiteral("/edit")); });
    return row;
}

}

ProfileManagementScreen::ProfileManagementScreen(QWidget *parent) : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.profileManageTitle);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *scaffold = new CappedPageScaffold(l10n.profileManageTitle, body, [] { appBack(QStringLiteral("/auth")); });
    auto *refresh = new AppIconButton(GlassGlyph::refresh, l10n.profileManageRefresh);
    refresh->setObjectName(QStringLiteral("profiles-refresh"));
    refresh->setStyle(AppIconButtonStyle::plain);
    refresh->setOnPressed([this] { startReportingFailure(reload(), QStringLiteral("profile list")); });
    scaffold->header()->layout()->addWidget(refresh);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // Must come after m_body is set: the task runs at once up to its first wait, and on the way it
    // already shows the spinner through m_body.
    startReportingFailure(reload(), QStringLiteral("profile list"));
}

void ProfileManagementScreen::keyPressEvent(QKeyEvent *event)
{
    // F5 is used up here. Other keys go to the base class, which ignores them so that a parent can
    // handle them.
    if (event->key() == Qt::Key_F5) {
        startReportingFailure(reload(), QStringLiteral("profile list"));
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProfileManagementScreen::show(QWidget *content)
{
    // The old content may be the failure panel whose Retry is still running this code, so it is
    // deleted later, from the event loop, and not on the spot. Hiding it at once keeps it from
    // showing next to its successor.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_body->addWidget(content);
}

QCoro::Task<void> ProfileManagementScreen::reload()
{
    QPointer<ProfileManagementScreen> self(this);
    // Each load takes the next number. If load 1 is still waiting when load 2 starts, m_generation
    // is 2, so load 1 finds 1 != 2 on its return and leaves without touching the page, whichever
    // answers first.
    const int generation = ++m_generation;
    m_loading = true;
    // The spinner replaces only an empty page or a state panel. A list already on screen stays
    // visible and usable while it is being refreshed.
    if (!m_content || qobject_cast<StatePanel *>(m_content)) {
        auto *waiting = new QWidget;
        auto *centre = new QVBoxLayout(waiting);
        centre->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
        show(waiting);
    }
    std::optional<QList<Profile>> profiles;
    // An AppException leaves the optional empty, which leads to the failure panel below.
    // Exceptions of other types leave the task and go to startReportingFailure.
    try {
        auto listing = appProfileRepository().list();
        profiles = co_await std::move(listing);
    } catch (const AppException &) {
    }
    // A newer load voids this one.
    if (!self || generation != self->m_generation)
        co_return;
    // Reached only by the newest load, so an older one that returns late can't clear the flag
    // while the newer one is still running.
    self->m_loading = false;
    const AppLocalizations &l10n = appLocalizations();
    // Tests whether the load succeeded, not whether it found anything: an empty list still gets
    // the normal page, with just the row for adding a profile.
    if (profiles) {
        self->show(self->list(*profiles));
    } else {
        auto *panel = failurePanel(
            {GlassGlyph::error, l10n.profilesLoadFailed, l10n.profileManageCheckConnection, l10n.profileManageRetry},
            [self] {
                if (self)
                    startReportingFailure(self->reload(), QStringLiteral("profile list"));
            },
            nullptr);
        panel->setObjectName(QStringLiteral("profiles-error"));
        self->show(panel);
    }
}

QWidget *ProfileManagementScreen::list(const QList<Profile> &profiles)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *scroll = pageScrollArea(QStringLiteral("profiles-scroll"));
    auto *sheet = new QWidget;
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(ManageTokens::paddingHorizontal, ManageTokens::paddingTop, ManageTokens::paddingHorizontal,
                               ManageTokens::paddingBottom);
    column->setSpacing(0);
    auto *intro = new GlassLabel(l10n.profileManageIntro, ManageTokens::introSize);
    intro->setLines(GlassLabel::Lines::wrap);
    intro->setAlpha(ManageTokens::introAlpha);
    column->addWidget(intro);
    column->addSpacing(ManageTokens::introGap);
    auto *group = new GlassGroupedSection;
    group->setObjectName(QStringLiteral("profiles-list"));
    SectionFocusScope::attach(group, QStringLiteral("profiles-list"));
    for (const Profile &profile : profiles)
        group->addRow(profileRow(profile));
    // Added after the loop, so it stays the last row of the group, and the only one when there are
    // no profiles.
    auto *add = new AppListTile(l10n.profileManageAdd);
    add->setObjectName(QStringLiteral("profiles-add"));
    add->setLeadingGlyph(GlassGlyph::add);
    connect(add, &QAbstractButton::clicked, add, [] { goOrReplace(QStringLiteral("/profiles/new")); });
    group->addRow(add);
    column->addWidget(group);
    column->addStretch();
    setScrollContent(scroll, sheet);
    new ScrollMemory(scroll, QStringLiteral("profile-management-scroll"));
    return scroll;
}

}
