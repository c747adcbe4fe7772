/*
 * Shows a playback error with Retry, dismiss and, when one is set, an action that opens another
 * player. setError() and setExternalAction() update the banner in place, the latter also moving
 * Retry between the two rows. retry() runs the attempt as a coroutine, and m_retrying with
 * m_occurrence ties the button's busy state to the error it was pressed for.
 */
#include "PlaybackErrorBanner.h"

#include "PlaybackNoticeParts.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPointer>

namespace zel {
PlaybackErrorBanner::PlaybackErrorBanner(std::function<QCoro::Task<void>()> onRetry, std::function<void()> onDismiss,
                                         QWidget *parent)
    : QWidget(parent), m_onRetry(std::move(onRetry)), m_message(playbackNoticeMessage(QString())),
      m_retry(new AppButton(appLocalizations().playerRetryPlayback)), m_external(new AppButton(appLocalizations().playerOpenInVlc)),
      m_topRow(new QHBoxLayout), m_actionRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("playback-error-banner"));
    const AppLocalizations &l10n = appLocalizations();
    auto *column = new QVBoxLayout(playbackNoticeCard(this));
    column->setSpacing(PlaybackNoticeTokens::actionGap);
    m_topRow->setSpacing(PlaybackNoticeTokens::gap);
    m_topRow->addWidget(new NoticeIcon(GlassGlyph::error));
    m_topRow->addWidget(m_message, 1);
    m_retry->setObjectName(QStringLiteral("playback-error-retry"));
    m_retry->setSize(AppButtonSize::small);
    m_retry->setMinWidth(PlaybackNoticeTokens::retryMinWidth);
    m_retry->setOnPressed([this] { retry(); });
    m_topRow->addWidget(m_retry);
    auto *dismiss = new AppCloseButton(std::move(onDismiss));
    dismiss->setObjectName(QStringLiteral("playback-error-dismiss"));
    dismiss->setStyle(AppIconButtonStyle::plain);
    dismiss->setLabel(l10n.playerDismissError);
    m_topRow->addWidget(dismiss);
    column->addLayout(m_topRow);
    m_external->setObjectName(QStringLiteral("playback-error-external"));
    m_external->setStyle(AppButtonStyle::primary);
    m_external->setSize(AppButtonSize::small);
    m_external->setMinWidth(PlaybackNoticeTokens::actionMinWidth);
    m_external->setAccessibleName(l10n.playerOpenInVlcSemantic);
    // Reads m_externalAction at the time of the press, so setExternalAction() can replace the
    // action without touching the button.
    m_external->setOnPressed([this] {
        startReportingFailure(runNoticeAction(m_external, m_externalAction), QStringLiteral("open in another player"));
    });
    // Hidden explicitly, so showing the banner does not reveal it before an action is set.
    m_external->hide();
    m_actionRow->setSpacing(PlaybackNoticeTokens::actionGap);
    m_actionRow->addStretch();
    m_actionRow->addWidget(m_external);
    column->addLayout(m_actionRow);
}

void PlaybackErrorBanner::setExternalAction(std::function<QCoro::Task<void>()> action)
{
    m_externalAction = std::move(action);
    const bool offered = bool(m_externalAction);
    // isVisibleTo() tells whether the button would show along with the banner. Plain isVisible()
    // is false while the banner itself is hidden, and would misjudge the current state then.
    if (offered == m_external->isVisibleTo(this))
        return;
    m_external->setVisible(offered);
    // With the action, Retry joins it on the row below, before it.
    m_topRow->removeWidget(m_retry);
    // Retry sits in one of the two rows; removing it from the row that does not hold it does
    // nothing.
    m_actionRow->removeWidget(m_retry);
    // In the action row index 1 lies after the stretch and before the external button. In the top
    // row index 2 lies after the icon and message and before dismiss.
    if (offered)
        m_actionRow->insertWidget(1, m_retry);
    else
        m_topRow->insertWidget(2, m_retry);
}

// The same occurrence changes just the text and leaves a running retry busy. A new one means a
// fresh error, so Retry becomes available again.
void PlaybackErrorBanner::setError(const QString &message, int occurrence)
{
    m_message->setText(message);
    if (occurrence != m_occurrence) {
        m_occurrence = occurrence;
        m_retrying = false;
        m_retry->setLoading(false);
    }
}

void PlaybackErrorBanner::retry()
{
    if (m_retrying || !m_onRetry)
        return;
    // Set before m_onRetry() is called below, so a second press during the attempt is ignored.
    m_retrying = true;
    m_retry->setLoading(true);
    // The lambda captures nothing and takes its values as parameters: those live in the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension.
    startReportingFailure(
        [](QPointer<PlaybackErrorBanner> self, QCoro::Task<void> attempt, int occurrence) -> QCoro::Task<void> {
            // The failure is held back so that the button is released first, then thrown again for
            // the reporting.
            std::exception_ptr failure;
            try {
                co_await std::move(attempt);
            } catch (...) {
                failure = std::current_exception();
            }
            // The banner may be gone by now, or show a newer error. If the attempt began at
            // occurrence 3 and setError() has since brought 4, its late end must not clear the
            // busy state of a retry started for 4.
            if (self && self->m_occurrence == occurrence) {
                self->m_retrying = false;
                self->m_retry->setLoading(false);
            }
            if (failure)
                std::rethrow_exception(failure);
        }(this, m_onRetry(), m_occurrence),
        QStringLiteral("playback retry"));
}

}
