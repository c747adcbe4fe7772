/*
 * Shows recent queries as wrapping chips and sends the header's clear action through a
 * confirmation coroutine. The callbacks do the actual work: the widget does not drop a chip or
 * empty itself, so the owner has to rebuild it once the stored searches change.
 */
#include "RecentSearchChips.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/pages/FlowLayout.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/sheets/AppDialog.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {

RecentSearchChips::RecentSearchChips(const QStringList &queries, Query onTap, Query onRemove,
                                     std::function<void()> onClearAll, QWidget *parent)
    : QWidget(parent), m_onClearAll(std::move(onClearAll))
{
    setObjectName(QStringLiteral("explore-recent-searches"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(RecentSearchChipsTokens::headerGap);
    // With no queries there is no header, hence no clear action, and no focus section either; just
    // an empty named widget remains.
    if (queries.isEmpty())
        return;
    const AppLocalizations &l10n = appLocalizations();
    auto *header = new GlassSectionHeader(l10n.exploreRecentSearches, l10n.exploreClearAll,
                                          [this] { confirmClearAll(this); }, SectionHeaderActionRole::destructive);
    header->setObjectName(QStringLiteral("explore-recent-header"));
    column->addWidget(header);
    auto *wrap = new QWidget(this);
    auto *flow = new FlowLayout(wrap, RecentSearchChipsTokens::chipGap);
    for (const QString &query : queries) {
        auto *chip = new AppChip(query, wrap);
        chip->setObjectName(QStringLiteral("explore-recent:") + query);
        // Both chip callbacks are called untested, so callers must supply them: calling an empty
        // std::function throws std::bad_function_call. The clear handler, by contrast, may be
        // empty.
        chip->setOnPressed([onTap, query] { onTap(query); });
        chip->setOnRemove([onRemove, query] { onRemove(query); });
        SectionFocusItem::tag(chip, query);
        flow->addWidget(chip);
    }
    SectionFocusScope::attach(wrap, QStringLiteral("explore:recent"));
    column->addWidget(wrap);
}

// Static with a QPointer, since the widget may be gone by the time the dialog is answered; the
// pointer then reads as null and nothing is cleared.
QCoro::Task<void> RecentSearchChips::confirmClearAll(QPointer<RecentSearchChips> self)
{
    const AppLocalizations &l10n = appLocalizations();
    auto asking = AppDialog::show(self, l10n.exploreClearRecentsTitle, l10n.exploreClearRecentsMessage,
                                  {{.label = l10n.exploreClearRecentsCancel, .value = false},
                                   {.label = l10n.exploreClearRecentsConfirm, .destructive = true, .value = true}},
                                  true);
    // Only the confirming button carries true. Cancel gives false, and an invalid QVariant reads
    // as false too.
    const QVariant answer = co_await std::move(asking);
    if (self && answer.toBool() && self->m_onClearAll) {
        // The handler may delete this widget, and its member with it; the copy lives in the
        // coroutine frame and lasts through the call.
        const auto onClearAll = self->m_onClearAll;
        onClearAll();
    }
}

}
