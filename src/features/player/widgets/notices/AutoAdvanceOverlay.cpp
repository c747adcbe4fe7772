/*
 * Builds the countdown card once and afterwards changes only its two texts. The constructor lays
 * out heading, label and the two buttons and hands each button its callback; setCountdown() then
 * fills the labels. No timer runs here, so the number moves only when the caller calls again.
 */
#include "AutoAdvanceOverlay.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

// Both labels start empty, so setCountdown() should be called before the card is shown. Widgets
// made here without a parent get one when their layout is attached to the card, which then owns
// them.
AutoAdvanceOverlay::AutoAdvanceOverlay(std::function<void()> onCancel, std::function<void()> onPlayNow, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("auto-advance-overlay"));
    const AppLocalizations &l10n = appLocalizations();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new GlassSurface(GlassShape::superellipse(AutoAdvanceOverlayTokens::radius));
    // The card lies over the film: opaque, its words read over a bright picture too.
    card->setElevated(true);
    card->setPadding(QMargins(AutoAdvanceOverlayTokens::padding, AutoAdvanceOverlayTokens::padding,
                              AutoAdvanceOverlayTokens::padding, AutoAdvanceOverlayTokens::padding));
    card->setMaximumWidth(AutoAdvanceOverlayTokens::maxWidth);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    // With no spacing of its own, the column has just the gaps added below: 4 under the heading
    // and 12 above the buttons.
    column->setSpacing(0);
    m_heading = new GlassLabel(QString(), 14);
    m_heading->setAlpha(AutoAdvanceOverlayTokens::headingAlpha);
    m_label = new GlassLabel(QString(), 15, QFont::DemiBold);
    column->addWidget(m_heading);
    column->addSpacing(4);
    column->addWidget(m_label);
    column->addSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_cancel = new AppButton(l10n.playerCancel);
    m_cancel->setObjectName(QStringLiteral("auto-advance-cancel"));
    m_cancel->setStyle(AppButtonStyle::secondary);
    m_cancel->setMinWidth(AutoAdvanceOverlayTokens::buttonMinWidth);
    // The spoken name says what is cancelled, which the short text on the button leaves out.
    m_cancel->setAccessibleName(l10n.playerCancelAutoAdvance);
    m_cancel->setOnPressed(std::move(onCancel));
    m_playNow = new AppButton(l10n.playerPlayNow);
    m_playNow->setObjectName(QStringLiteral("auto-advance-play-now"));
    m_playNow->setStyle(AppButtonStyle::primary);
    m_playNow->setMinWidth(AutoAdvanceOverlayTokens::buttonMinWidth);
    m_playNow->setAccessibleName(l10n.playerPlayNextNow);
    m_playNow->setOnPressed(std::move(onPlayNow));
    row->addWidget(m_cancel);
    row->addWidget(m_playNow);
    column->addLayout(row);
}

// Sets both texts on every call, so the label follows if the next episode changes during the
// countdown. The value is passed on as given, without a lower limit.
void AutoAdvanceOverlay::setCountdown(int secondsLeft, const QString &nextLabel)
{
    m_heading->setText(appLocalizations().playerNextEpisodeIn(secondsLeft));
    m_label->setText(nextLabel);
}

}
