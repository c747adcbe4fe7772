#include "StateViews.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/network/ConnectionFailure.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/ButtonStrings.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassSurface.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {

using Tokens = StateViewTokens;

namespace {

class StateIcon final : public QWidget {
public:
    StateIcon(GlassGlyph glyph, qreal size, QWidget *parent) : QWidget(parent), m_glyph(glyph)
    {
        setFixedSize(qCeil(size), qCeil(size));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        GlassGlyphs::paint(painter, m_glyph, rect(), GlassTheme::withAlpha(GlassTheme::of(this).onSurface, Tokens::iconAlpha));
    }

private:
    GlassGlyph m_glyph;
};

}

StateColumn::StateColumn(const StateColumnMeasures &measures, GlassGlyph glyph, const QString &title, const QString &message,
                         std::function<void()> onRetry, const QString &retryLabel, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new StateIcon(glyph, measures.iconSize, this), 0, Qt::AlignHCenter);
    layout->addSpacing(measures.gapAfterIcon);
    auto *titleLabel = new GlassLabel(title, Tokens::titleSize, QFont::DemiBold, this);
    titleLabel->setLines(GlassLabel::Lines::wrap);
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    layout->addSpacing(measures.gapAfterTitle);
    auto *messageLabel = new GlassLabel(message, Tokens::messageSize, QFont::Normal, this);
    messageLabel->setLines(GlassLabel::Lines::wrap);
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setAlpha(measures.messageAlpha);
    layout->addWidget(messageLabel);
    if (onRetry && !retryLabel.isEmpty()) {
        layout->addSpacing(measures.retryGap);
        auto *retry = new AppRetryButton(std::move(onRetry), this);
        retry->setLabel(retryLabel);
        retry->setFixedWidth(measures.retryWidth);
        layout->addWidget(retry, 0, Qt::AlignHCenter);
        m_retry = retry;
    }
}

StatePanel::StatePanel(GlassGlyph glyph, const QString &title, const QString &message, std::function<void()> onRetry,
                       const QString &retryLabel, StatePanelVariant variant, QWidget *parent)
    : QWidget(parent)
{
    const bool card = variant == StatePanelVariant::card;
    auto *outer = new QVBoxLayout(this);
    if (card)
        outer->setContentsMargins(Tokens::cardOuterPadding, Tokens::cardOuterPadding, Tokens::cardOuterPadding,
                                  Tokens::cardOuterPadding);
    else
        outer->setContentsMargins(Tokens::compactOuterHorizontal, Tokens::compactOuterVertical,
                                  Tokens::compactOuterHorizontal, Tokens::compactOuterVertical);
    m_surface = new GlassSurface(GlassShape::superellipse(card ? Tokens::cardRadius : Tokens::compactRadius),
                                 GlassStyle::filled, this);
    const int padding = card ? Tokens::cardPadding : Tokens::compactPadding;
    m_surface->setPadding(QMargins(padding, padding, padding, padding));
    auto *inner = new QVBoxLayout(m_surface);
    inner->setContentsMargins(0, 0, 0, 0);
    m_column = new StateColumn(card ? Tokens::card : Tokens::compact, glyph, title, message, std::move(onRetry),
                               retryLabel, m_surface);
    inner->addWidget(m_column);
    outer->addWidget(m_surface);
}

DemoNote::DemoNote(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (text.isEmpty()) {
        setVisible(false);
        return;
    }
    auto *label = new GlassLabel(text, Tokens::demoNoteSize, QFont::Normal, this);
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter);
    label->setAlpha(Tokens::demoNoteAlpha);
    layout->addWidget(label);
}

AsyncView::AsyncView(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void AsyncView::setContent(QWidget *content)
{
    // The old content may be running the handler that got here (its retry button
    // watching again): take it out now and let Qt delete it once that has returned.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

namespace {

QWidget *centredMessage(StateColumn *column)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(Tokens::messagePadding, Tokens::messagePadding, Tokens::messagePadding, Tokens::messagePadding);
    layout->addStretch();
    layout->addWidget(column);
    layout->addStretch();
    return box;
}

}

QString loadFailureMessage(const std::exception_ptr &failure, const QString &connectionMessage)
{
    return isConnectionFailure(failure) ? connectionMessage : QString(appLocalizations().stateServiceErrorMessage);
}

QWidget *AsyncView::defaultError(std::function<void()> retry, const std::exception_ptr &failure) const
{
    const AppLocalizations &l10n = appLocalizations();
    return centredMessage(new StateColumn(Tokens::message, GlassGlyph::error, l10n.stateErrorTitle,
                                          loadFailureMessage(failure, l10n.stateErrorMessage),
                                          std::move(retry), ButtonStrings::from(l10n).retry));
}

QWidget *AsyncView::defaultEmpty() const
{
    const AppLocalizations &l10n = appLocalizations();
    return centredMessage(new StateColumn(Tokens::message, GlassGlyph::inbox, l10n.stateEmptyTitle, l10n.stateEmptyMessage));
}

}
