/*
 * Shows a playback error with a retry and a dismiss button. The owner reports errors through
 * setError with an occurrence number, and retry starts the owner's coroutine while the button
 * shows a loading state. Both share the occurrence and the retrying flag, so that an attempt that
 * ends late cannot change the state of a newer error. A failed attempt is passed on for reporting
 * after the button is restored.
 */
#include "PlaybackErrorBanner.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassSurface.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace zel {
namespace {

// The notice's leading icon at 70 % of the text colour.
class NoticeIcon final : public QWidget {
public:
    explicit NoticeIcon(GlassGlyph glyph) : m_glyph(glyph)
    {
        setFixedSize(int(PlaybackNoticeTokens::iconSize), int(PlaybackNoticeTokens::iconSize));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // White at the ink alpha, the same alpha the message label gets, so icon and text look
        // equally strong.
        GlassGlyphs::paint(painter, m_glyph, rect(), QColor::fromRgbF(1, 1, 1, PlaybackNoticeTokens::inkAlpha));
    }

private:
    GlassGlyph m_glyph;
};

}

// The retry callback is kept for later presses, while the dismiss callback moves straight into the
// close button; the banner does not hide itself.
PlaybackErrorBanner::PlaybackErrorBanner(std::function<QCoro::Task<void>()> onRetry, std::function<void()> onDismiss,
                                         QWidget *parent)
    : QWidget(parent), m_onRetry(std::move(onRetry)), m_message(new GlassLabel(QString(), 15)),
      m_retry(new AppButton(appLocalizations().playerRetryPlayback))
{
    setObjectName(QStringLiteral("playback-error-banner"));
    const AppLocalizations &l10n = appLocalizations();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new GlassSurface(GlassShape::superellipse(PlaybackNoticeTokens::radius));
    card->setPadding(PlaybackNoticeTokens::padding);
    outer->addWidget(card);
    auto *row = new QHBoxLayout(card);
    row->setSpacing(PlaybackNoticeTokens::gap);
    row->addWidget(new NoticeIcon(GlassGlyph::error));
    m_message->setAlpha(PlaybackNoticeTokens::inkAlpha);
    row->addWidget(m_message, 1);
    m_retry->setObjectName(QStringLiteral("playback-error-retry"));
    m_retry->setSize(AppButtonSize::small);
    m_retry->setMinWidth(PlaybackNoticeTokens::retryMinWidth);
    m_retry->setOnPressed([this] { retry(); });
    row->addWidget(m_retry);
    auto *dismiss = new AppCloseButton(std::move(onDismiss));
    dismiss->setObjectName(QStringLiteral("playback-error-dismiss"));
    dismiss->setStyle(AppIconButtonStyle::plain);
    dismiss->setLabel(l10n.playerDismissError);
    row->addWidget(dismiss);
}

// The text is replaced on each call, but the retry state is reset only for a new occurrence. A
// repeated call for the same error can therefore change the wording without stopping the loading
// state of a running attempt.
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
    // Ignores presses while an attempt runs, and also when there is no callback to call.
    if (m_retrying || !m_onRetry)
        return;
    m_retrying = true;
    m_retry->setLoading(true);
    // The coroutine lambda captures nothing and takes its data as parameters. Parameters are
    // copied or moved into the coroutine frame, while captures would live in the temporary lambda
    // object, which is gone once this statement ends.
    startReportingFailure(
        [](QPointer<PlaybackErrorBanner> self, QCoro::Task<void> attempt, int occurrence) -> QCoro::Task<void> {
            std::exception_ptr failure;
            try {
                co_await std::move(attempt);
            } catch (...) {
                // Held back instead of leaving at once, so that the button is restored after a
                // failure as well as after a success.
                failure = std::current_exception();
            }
            // The banner may be destroyed during the wait, which leaves self null. The occurrence
            // guards against overlap: if a retry starts at error 4 and error 5 arrives meanwhile,
            // setError has already reset the button, and the end of the old attempt must not clear
            // a retry started for error 5.
            if (self && self->m_occurrence == occurrence) {
                self->m_retrying = false;
                self->m_retry->setLoading(false);
            }
            // Thrown again last, so the failure still reaches startReportingFailure, even when the
            // banner is gone.
            if (failure)
                std::rethrow_exception(failure);
        }(this, m_onRetry(), m_occurrence),
        QStringLiteral("playback retry"));
}

}
