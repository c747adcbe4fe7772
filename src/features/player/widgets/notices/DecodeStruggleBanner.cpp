/*
 * Builds a notice with a message row and, below it, a row of up to two actions. The constructor
 * decides from the callbacks it receives which buttons exist, and that choice holds for the
 * banner's life. Lowering the quality is a plain call, while opening another player is a task
 * whose failure is reported.
 */
#include "DecodeStruggleBanner.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/FlowLayout.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "PlaybackErrorBanner.h"
#include "PlaybackNoticeParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

DecodeStruggleBanner::DecodeStruggleBanner(std::function<void()> onLowerQuality,
                                           std::function<QCoro::Task<void>()> externalAction,
                                           std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("decode-struggle-banner"));
    const AppLocalizations &l10n = appLocalizations();
    auto *column = new QVBoxLayout(playbackNoticeCard(this));
    column->setSpacing(PlaybackNoticeTokens::actionGap);
    auto *top = new QHBoxLayout;
    top->setSpacing(PlaybackNoticeTokens::gap);
    top->addWidget(new NoticeIcon(GlassGlyph::speed));
    // The message takes the spare width, so the dismiss button stays at the end of the row.
    top->addWidget(playbackNoticeMessage(l10n.playerDecodeStruggle), 1);
    auto *dismiss = new AppCloseButton(std::move(onDismiss));
    dismiss->setObjectName(QStringLiteral("decode-struggle-dismiss"));
    dismiss->setStyle(AppIconButtonStyle::plain);
    dismiss->setLabel(l10n.playerDismiss);
    top->addWidget(dismiss);
    column->addLayout(top);
    // On this path m_lower and m_external both stay null, and with one action the other is null,
    // so callers of lowerQualityButton() and externalButton() must check the result.
    if (!onLowerQuality && !externalAction)
        return;
    // The buttons wrap at the end edge when the card is narrow.
    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, PlaybackNoticeTokens::actionGap);
    if (onLowerQuality) {
        m_lower = new AppButton(l10n.playerTryLowerQuality);
        m_lower->setObjectName(QStringLiteral("decode-struggle-lower"));
        m_lower->setStyle(AppButtonStyle::secondary);
        m_lower->setSize(AppButtonSize::small);
        m_lower->setMinWidth(PlaybackNoticeTokens::wideActionMinWidth);
        m_lower->setOnPressed(std::move(onLowerQuality));
        flow->addWidget(m_lower);
    }
    if (externalAction) {
        m_external = new AppButton(l10n.playerOpenInAnotherPlayer);
        m_external->setObjectName(QStringLiteral("decode-struggle-external"));
        m_external->setStyle(AppButtonStyle::primary);
        m_external->setSize(AppButtonSize::small);
        m_external->setMinWidth(PlaybackNoticeTokens::wideActionMinWidth);
        // The handler keeps its own copy of the action, because the constructor's parameter is
        // gone by the time of a press and the button can be pressed more than once.
        m_external->setOnPressed([this, externalAction] {
            // The press handler cannot wait for the task, so the task is passed on together with a
            // short description of what was being tried.
            startReportingFailure(runNoticeAction(m_external, externalAction), QStringLiteral("open in another player"));
        });
        flow->addWidget(m_external);
    }
    // The stretch takes the free space before the buttons and so pushes them to the end edge,
    // which is the left one in a right-to-left layout.
    auto *end = new QHBoxLayout;
    end->addStretch();
    end->addWidget(buttons);
    column->addLayout(end);
}

}
