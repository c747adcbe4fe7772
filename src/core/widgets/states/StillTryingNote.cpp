/*
 * Lays out a wrapped line of text above a retry button, using the compact measures of the state
 * views, then hides itself and leaves it to a single timer to show it.
 */
#include "StillTryingNote.h"

#include "core/widgets/buttons/AppButton.h"
#include "platform/glass/controls/GlassLabel.h"
#include "StateViews.h"

#include <QTimer>
#include <QVBoxLayout>

namespace zel {

StillTryingNote::StillTryingNote(const QString &text, std::function<void()> onRetry, std::chrono::milliseconds after,
                                 QWidget *parent)
    : QWidget(parent)
{
    using Tokens = StateViewTokens;
    const StateColumnMeasures &measures = Tokens::compact;
    setObjectName(QStringLiteral("state-still-trying"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Tokens::compactPadding, Tokens::compactPadding, Tokens::compactPadding,
                               Tokens::compactPadding);
    layout->setSpacing(0);
    auto *label = new GlassLabel(text, Tokens::messageSize, QFont::Normal, this);
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter);
    label->setAlpha(measures.messageAlpha);
    layout->addWidget(label);
    layout->addSpacing(measures.retryGap);
    auto *retry = new AppRetryButton(std::move(onRetry), this);
    retry->setObjectName(QStringLiteral("state-still-trying-retry"));
    retry->setFixedWidth(measures.retryWidth);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    // Hidden explicitly, so that showing the parent does not reveal the note before its time.
    setVisible(false);
    // A negative delay counts as zero, and even zero waits for the event loop. The note is the
    // timer's context, so deleting it early cancels the call.
    QTimer::singleShot(std::max(after, std::chrono::milliseconds(0)), this, [this] { setVisible(true); });
}

}
