/*
 * Lays out one notice row: icon, message, Undo and dismiss. Everything happens in the constructor
 * and nothing is kept in members, so another quality label needs a new card.
 */
#include "DecodeStepDownNoticeCard.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "PlaybackErrorBanner.h"
#include "PlaybackNoticeParts.h"

#include <QHBoxLayout>

namespace zel {

// Both callbacks are moved into their buttons. No handler here hides or deletes the card, so
// taking it down after a press is up to the callbacks' owner.
DecodeStepDownNoticeCard::DecodeStepDownNoticeCard(const QString &qualityLabel, std::function<void()> onUndo,
                                                   std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("decode-step-down-notice"));
    const AppLocalizations &l10n = appLocalizations();
    auto *row = new QHBoxLayout(playbackNoticeCard(this));
    row->setSpacing(PlaybackNoticeTokens::gap);
    row->addWidget(new NoticeIcon(GlassGlyph::quality));
    // The stretch of 1 gives the message the spare width, which keeps the two buttons at the end
    // of the row.
    row->addWidget(playbackNoticeMessage(l10n.playerDecodeStepDown(qualityLabel)), 1);
    auto *undo = new AppButton(l10n.playerUndo);
    undo->setObjectName(QStringLiteral("decode-step-down-undo"));
    undo->setStyle(AppButtonStyle::secondary);
    undo->setSize(AppButtonSize::small);
    undo->setMinWidth(PlaybackNoticeTokens::retryMinWidth);
    undo->setOnPressed(std::move(onUndo));
    row->addWidget(undo);
    auto *dismiss = new AppCloseButton(std::move(onDismiss));
    dismiss->setObjectName(QStringLiteral("decode-step-down-dismiss"));
    dismiss->setStyle(AppIconButtonStyle::plain);
    dismiss->setLabel(l10n.playerDismiss);
    row->addWidget(dismiss);
}

}
