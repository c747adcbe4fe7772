/*
 * Shows the current sort on a button and handles a choice in a coroutine: a press starts openMenu,
 * which lists the offered keys, waits for the menu and hands the chosen key to the change handler.
 * The offered list and current key are not altered after construction, so the label and check mark
 * stay as they are until the owner builds a new selector. The menu answers with an index into the
 * offered list, so the items must keep that list's order.
 */
#include "ExploreSortSelector.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassMenu.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QPointer>

namespace zel {

// The table is built at each call, so the labels come from the localizations active at that
// moment.
QString exploreResultSortLabel(const QString &sort)
{
    const AppLocalizations &l10n = appLocalizations();
    const QHash<QString, QString> labels{
        {QStringLiteral("popular"), l10n.exploreSortPopular},
        {QStringLiteral("newest"), l10n.exploreSortNewest},
        {QStringLiteral("most_viewed"), l10n.exploreSortMostViewed},
        {QStringLiteral("weekly_views"), l10n.exploreSortWeeklyViews},
        {QStringLiteral("engagement"), l10n.exploreSortEngagement},
        {QStringLiteral("imdb_rank"), l10n.exploreSortImdbRank},
        {QStringLiteral("updated"), l10n.exploreSortUpdated}};
    return labels.value(sort, l10n.exploreSortRelevance);
}

ExploreSortSelector::ExploreSortSelector(QStringList offered, const QString &current,
                                         std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent), m_offered(std::move(offered)), m_current(current), m_onChanged(std::move(onChanged))
{
    using Tokens = ExploreSortSelectorTokens;
    const QString label = exploreResultSortLabel(current);
    m_trigger = new AppButton(QString(), this);
    m_trigger->setObjectName(QStringLiteral("explore-sort-trigger"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto ink = [](const GlassTheme &theme) { return theme.onSurface; };
    row->addWidget(new GlassGlyphView(GlassGlyph::queue, Tokens::sortGlyph, ink, content));
    row->addSpacing(Tokens::gap);
    auto *text = new GlassLabel(label, Tokens::labelSize, QFont::DemiBold, content);
    text->setObjectName(QStringLiteral("explore-sort-label"));
    row->addWidget(text, 1);
    row->addSpacing(Tokens::chevronGap);
    row->addWidget(new GlassGlyphView(GlassGlyph::chevronDown, Tokens::chevronGlyph, [](const GlassTheme &theme) {
        return GlassTheme::withAlpha(theme.onSurface, Tokens::chevronAlpha);
    }, content));
    m_trigger->setCustomContent(content);
    m_trigger->setLabel(QString(appLocalizations().exploreSortBy).arg(label));
    m_trigger->setMaximumWidth(Tokens::triggerMaxWidth);
    // The returned task is dropped on purpose: a QCoro task starts at once and carries on without
    // its handle.
    m_trigger->setOnPressed([this] { openMenu(this); });
    setFocusProxy(m_trigger);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_trigger);
}

// Static, with a QPointer parameter kept in the coroutine frame, so that after the wait it can
// tell whether the selector still exists. Up to the co_await it runs within the button press,
// while the selector is alive.
QCoro::Task<void> ExploreSortSelector::openMenu(QPointer<ExploreSortSelector> self)
{
    QList<GlassMenuItem> items;
    for (const QString &sort : self->m_offered)
        items.append({.label = exploreResultSortLabel(sort),
                      .checked = sort == self->m_current,
                      .key = QStringLiteral("explore-sort-") + sort});
    auto menu = GlassMenu::show(self->m_trigger, items, ExploreSortSelectorTokens::menuWidth);
    const std::optional<int> chosen = co_await std::move(menu);
    // The selector may have been destroyed while the menu was open; no member may be touched
    // before this check.
    if (!self)
        co_return;
    // Focus goes back before the answer is looked at, so it also returns when nothing was chosen.
    self->m_trigger->setFocus(Qt::OtherFocusReason);
    // With three sorts offered, index 2 passes and 3 ends here, as does an empty answer. Choosing
    // the current sort again is not filtered out and reaches the handler.
    if (!chosen || *chosen < 0 || *chosen >= self->m_offered.size() || !self->m_onChanged)
        co_return;
    // The handler may rebuild the page around this selector: call a copy.
    const auto onChanged = self->m_onChanged;
    onChanged(self->m_offered.at(*chosen));
}

}
