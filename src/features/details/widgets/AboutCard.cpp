/*
 * Builds the card once in its constructor: avatar header, text, optional note, optional toggle.
 * After that, only setExpanded() changes what is shown. The presence of m_toggle marks the card as
 * expandable, so the constructor creates the button, if wanted, before its closing
 * setExpanded(false) applies the first height limit. Each press of the button calls setExpanded()
 * with the opposite state, which updates the label and the text height together.
 */
#include "AboutCard.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/models/MediaItem.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace zel {

AboutCard::AboutCard(const MediaItem &item, const QString &text, bool expandable, const QString &note, QWidget *parent)
    : GlassSurface(GlassShape::superellipse(AboutCardTokens::radius), GlassStyle::filled, parent),
      m_text(new GlassLabel(text, AboutCardTokens::textSize, QFont::Normal, this))
{
    using Tokens = AboutCardTokens;
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(QStringLiteral("about-card"));
    // The two tokens add up to one inset, 16 + 16 = 32 on each side, since the column is the only
    // layout level that pads the card.
    const int padding = Tokens::cardPadding + Tokens::innerPadding;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(Tokens::gap);
    auto *avatar = new ArtworkImage(this);
    avatar->setSource(item.artworkUrl(), item.artSeed(), MediaShape::circle, GlassGlyph::person);
    avatar->setFixedSize(Tokens::avatar, Tokens::avatar);
    header->addWidget(avatar);
    header->addWidget(new GlassLabel(l10n.detailAbout, Tokens::titleSize, QFont::Bold, this), 1);
    column->addLayout(header);
    column->addSpacing(Tokens::gap);
    m_text->setObjectName(QStringLiteral("about-card-text"));
    m_text->setLines(GlassLabel::Lines::wrap);
    m_text->setAlpha(Tokens::textAlpha);
    // The direction is worked out from the text, with the card's own direction passed along,
    // because the text may be in another language than the interface.
    m_text->setLayoutDirection(directionOfText(text, layoutDirection()));
    column->addWidget(m_text);
    if (!note.isEmpty()) {
        column->addSpacing(Tokens::noteGap);
        auto *noteRow = new QWidget(this);
        noteRow->setObjectName(QStringLiteral("about-card-note"));
        auto *row = new QHBoxLayout(noteRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new GlassGlyphView(GlassGlyph::info, 14, [](const GlassTheme &theme) {
            return GlassTheme::withAlpha(theme.onSurface, 0.5);
        }, noteRow));
        auto *noteText = new GlassLabel(note, Tokens::noteSize, QFont::Normal, noteRow);
        noteText->setAlpha(Tokens::noteAlpha);
        row->addWidget(noteText, 1);
        column->addWidget(noteRow);
    }
    // Without this block m_toggle stays null, and setExpanded() reads that as "show the whole
    // text".
    if (expandable) {
        column->addSpacing(Tokens::noteGap);
        m_toggle = new AppTextButton(l10n.detailAboutMore, this);
        m_toggle->setObjectName(QStringLiteral("about-card-toggle"));
        // Capturing this is enough here because the button is a child of the card and is destroyed
        // with it.
        m_toggle->setOnPressed([this] { setExpanded(!m_expanded); });
        column->addWidget(m_toggle, 0, Qt::AlignLeading);
    }
    setExpanded(false);
}

// A card without a toggle cannot become expanded: the request is dropped, isExpanded() stays
// false, and the text still has no height limit.
void AboutCard::setExpanded(bool expanded)
{
    m_expanded = expanded && m_toggle;
    if (m_toggle) {
        const AppLocalizations &l10n = appLocalizations();
        m_toggle->setLabel(m_expanded ? l10n.detailAboutLess : l10n.detailAboutMore);
    }
    // Collapsed, the text keeps four lines: the wrapped label is clipped to their height.
    const int lines = qCeil(QFontMetricsF(m_text->textFont()).lineSpacing() * AboutCardTokens::collapsedLines);
    // QWIDGETSIZE_MAX lifts the limit again. As an example, a line spacing of 19.6 gives 78.4 for
    // four lines, rounded up to 79 so that the fourth line is not cut.
    m_text->setMaximumHeight(m_toggle && !m_expanded ? lines : QWIDGETSIZE_MAX);
}

}
