/*
 * Builds a centred row of a play button followed by the icon buttons that the options ask for.
 * Whether the device is offline is read once, at construction, and that value then decides which
 * buttons are built, whether setSaved() may change the save button, and which menu entries are
 * enabled. Icon buttons pass through addControl(), which names, tags and counts them; control()
 * finds them again by that name, and the count feeds the play button's minimum width on each
 * resize.
 */
#include "DetailActionBar.h"

#include "core/focus/DpadInitialFocus.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/KitSupport.h"
#include "core/widgets/LongPress.h"
#include "DetailLayout.h"
#include "UnavailableActionButton.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassMenu.h"

#include <QHBoxLayout>
#include <QPointer>

namespace zel {
namespace {

struct SaveLook {
    GlassGlyph glyph{};
    QString tooltip;
};

// Gives the look for what a press would do next: a saved title has a check mark and the tooltip
// for removing it. The saved glyph is the same in all modes; only the unsaved one differs.
SaveLook saveLookFor(DetailSaveMode mode, bool saved, const AppLocalizations &l10n)
{
    switch (mode) {
    case DetailSaveMode::favorite:
        return saved ? SaveLook{GlassGlyph::check, l10n.detailUnlike} : SaveLook{GlassGlyph::star, l10n.detailLike};
    case DetailSaveMode::watchlist:
        return saved ? SaveLook{GlassGlyph::check, l10n.detailRemoveFromMyList}
                     : SaveLook{GlassGlyph::add, l10n.detailAddToMyList};
    case DetailSaveMode::follow:
        return saved ? SaveLook{GlassGlyph::check, l10n.detailUnfollow} : SaveLook{GlassGlyph::person, l10n.detailFollow};
    }
    return {};
}

}

// The options are moved into m_options, so the play label is read from the member and not from the
// emptied parameter. That requires m_options to be declared before m_play.
DetailActionBar::DetailActionBar(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_play(new AppButton(m_options.playLabel)),
      m_offline(!demoConnectivity().online())
{
    setObjectName(m_options.sectionId);
    const AppLocalizations &l10n = appLocalizations();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DetailActionBarTokens::gap);
    // Together with the stretch at the end this centres the controls. addControl() appends to the
    // layout, so the closing stretch has to come after the last button.
    row->addStretch(1);

    // The play button sits in a slot of its own so the page's first focus lands on it.
    auto *playSlot = new QWidget(this);
    auto *slotLayout = new QHBoxLayout(playSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_play->setParent(playSlot);
    m_play->setObjectName(QStringLiteral("detail-action:play"));
    m_play->setStyle(AppButtonStyle::primary);
    m_play->setLeadingGlyph(GlassGlyph::play);
    // Play needs both the flag and a handler. If either is missing the button stays in place but
    // disabled, unlike the icon buttons below, which are left out when their option is not set.
    if (m_options.playEnabled && m_options.onPlay)
        m_play->setOnPressed(m_options.onPlay);
    else
        m_play->setEnabled(false);
    LongPress::attach(m_play, m_options.onPlayLongPress);
    SectionFocusItem::tag(m_play, QStringLiteral("play"));
    slotLayout->addWidget(m_play);
    DpadInitialFocus::attach(playSlot);
    row->addWidget(playSlot);

    if (m_options.onShuffle)
        addIconButton(QStringLiteral("shuffle"), GlassGlyph::shuffle, l10n.detailShuffle, m_options.onShuffle);
    if (m_options.onSave) {
        const SaveLook look = saveLookFor(m_options.saveMode, m_options.saved, l10n);
        // Offline, the same glyph and tooltip go on a button that does not get the onSave handler.
        // It keeps the id "save", so control() finds it either way.
        if (m_offline)
            addControl(QStringLiteral("save"), new OfflineUnavailableButton(look.glyph, look.tooltip, this));
        else
            addIconButton(QStringLiteral("save"), look.glyph, look.tooltip, m_options.onSave);
    }
    // This case comes first and does not look at onDownload, so a disabled download button appears
    // even without a handler. Next comes the offline form, and only then the working button, which
    // is also marked as the origin of the download notification.
    if (m_options.downloadsUnavailable)
        addControl(QStringLiteral("download"), new DisabledDownloadButton(this));
    else if (m_offline && m_options.onDownload)
        addControl(QStringLiteral("download"), new OfflineUnavailableButton(GlassGlyph::download, l10n.detailDownload, this));
    else if (m_options.onDownload)
        DownloadBulbNotification::markOrigin(addIconButton(QStringLiteral("download"), GlassGlyph::download,
                                                           l10n.detailDownload, m_options.onDownload,
                                                           m_options.onDownloadLongPress));
    // The menu is built when it is opened, not here, so the button only needs to know that there
    // are entries.
    if (!m_options.menu.isEmpty())
        addIconButton(QStringLiteral("more"), GlassGlyph::more, l10n.detailMoreActions, [this] { openMenu(); });
    row->addStretch(1);
    SectionFocusScope::attach(this, m_options.sectionId);
}

// Without a press handler the button is shown disabled. The long press is attached separately, and
// addControl() then places the button at the end of the row.
AppIconButton *DetailActionBar::addIconButton(const QString &id, GlassGlyph glyph, const QString &tooltip,
                                             std::function<void()> onPressed, std::function<void()> onLongPress)
{
    auto *button = new AppIconButton(glyph, tooltip, this);
    if (onPressed)
        button->setOnPressed(std::move(onPressed));
    else
        button->setEnabled(false);
    LongPress::attach(button, std::move(onLongPress));
    addControl(id, button);
    return button;
}

// The object name with its prefix is what control() searches for, so each id must be used once per
// bar. m_icons leaves out the play button, which does not pass through here.
void DetailActionBar::addControl(const QString &id, AppIconButton *button)
{
    button->setObjectName(QStringLiteral("detail-action:") + id);
    SectionFocusItem::tag(button, id);
    layout()->addWidget(button);
    m_icons << button;
}

// The search goes through all levels of children, so "play" is found too although it sits inside
// its slot. The result is null for a control that the options did not ask for.
QWidget *DetailActionBar::control(const QString &id) const
{
    return findChild<QWidget *>(QStringLiteral("detail-action:") + id);
}

int DetailActionBar::iconButtonCount() const { return int(m_icons.size()); }

// Updates the existing button instead of rebuilding the bar, so its place in the row and its focus
// are kept.
void DetailActionBar::setSaved(bool saved)
{
    m_options.saved = saved;
    auto *save = qobject_cast<AppIconButton *>(control(QStringLiteral("save")));
    // The new state is stored first, even if no button changes. Offline the cast still succeeds,
    // because the replacement is an AppIconButton as well, so m_offline must be tested to leave
    // that button as it was built.
    if (!save || m_offline)
        return;
    const SaveLook look = saveLookFor(m_options.saveMode, saved, appLocalizations());
    save->setGlyph(look.glyph);
    save->setLabel(look.tooltip);
}

void DetailActionBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Depends on the bar's width, so it is worked out again on each resize. With shuffle, save,
    // download and menu present, the count passed is 4.
    m_play->setMinWidth(detailPlayMinWidth(width(), iconButtonCount(), minTapTargetOf(this)));
}

void DetailActionBar::openMenu()
{
    QList<GlassMenuItem> items;
    const AppLocalizations &l10n = appLocalizations();
    for (const DetailMenuEntry &entry : m_options.menu) {
        // An entry that needs the network is disabled and relabelled but stays in the list. Items
        // and m_options.menu thus have the same order and length, and the chosen index fits both.
        const bool unavailable = m_offline && entry.needsNetwork;
        items << GlassMenuItem{.label = unavailable ? l10n.detailOfflineUnavailableAction(entry.label) : entry.label,
                               .glyph = entry.glyph,
                               .enabled = !unavailable};
    }
    QPointer<DetailActionBar> self(this);
    QWidget *anchor = control(QStringLiteral("more"));
    // As a coroutine it outlives openMenu(), so everything it needs comes in as parameters, which
    // are copied into its frame. The lambda object itself is gone once openMenu() returns.
    auto choose = [](QPointer<DetailActionBar> bar, QWidget *from, QList<GlassMenuItem> menu) -> QCoro::Task<void> {
        // The wait lasts as long as the menu is open, and the bar may be deleted meanwhile; hence
        // the check of the guarded pointer afterwards. Closing the menu without a choice gives no
        // value, and nothing runs.
        auto shown = GlassMenu::show(from, menu);
        const std::optional<int> chosen = co_await std::move(shown);
        // The menu is gone before the entry runs, so a page it opens starts clean.
        if (bar && chosen && *chosen >= 0 && *chosen < bar->m_options.menu.size())
            bar->m_options.menu.at(*chosen).action();
    };
    startReportingFailure(choose(self, anchor, items), QStringLiteral("detail menu"));
}

}
