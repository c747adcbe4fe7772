/*
 * Builds a section that shows whether an exit PIN is set and offers two buttons that call back to
 * the owner. It keeps no state: hasPin is read only while the constructor picks the texts, so
 * showing a changed PIN state takes a new section. Storing or removing the PIN is left to the two
 * callbacks.
 */
#include "ExitPinSection.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassListTile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

ExitPinSection::ExitPinSection(bool hasPin, std::function<void()> onSetOrChange, std::function<void()> onRemove,
                               QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ExitPinSectionTokens::headerGap);
    column->addWidget(new GlassSectionHeader(l10n.exitPinTitle));

    auto *rows = new GlassGroupedSection;
    auto *tile = new AppListTile(l10n.exitPinTitle);
    // The same flag picks subtitle, badge and first button label, so they agree: true gives the
    // "on" texts and the change action, false the "off" texts and the set action.
    tile->setSubtitle(hasPin ? l10n.exitPinSubtitleOn : l10n.exitPinSubtitleOff);
    tile->setSubtitleWraps(true);
    tile->setTrailing(new AppBadge(hasPin ? l10n.exitPinBadgeOn : l10n.exitPinBadgeOff));
    // The row only reports the state; the buttons below carry the actions.
    tile->setEnabled(false);
    rows->addRow(tile);
    column->addWidget(rows);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(ExitPinSectionTokens::actionGap);
    auto *setAction = new AppButton(hasPin ? l10n.exitPinChangeAction : l10n.exitPinSetAction);
    setAction->setObjectName(QLatin1String(setActionName));
    setAction->setOnPressed(std::move(onSetOrChange));
    actions->addWidget(setAction);
    auto *removeAction = new AppButton(l10n.exitPinDeleteAction);
    removeAction->setObjectName(QLatin1String(removeActionName));
    removeAction->setStyle(AppButtonStyle::destructive);
    removeAction->setOnPressed(std::move(onRemove));
    actions->addWidget(removeAction);
    // Takes up the spare width, so the buttons stay together at the start.
    actions->addStretch();
    column->addLayout(actions);
}

}
