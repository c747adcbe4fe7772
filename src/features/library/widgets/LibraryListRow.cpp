/*
 * Assembles one library row, from the start edge to the end: number, artwork or given widget,
 * texts, trailing text and "more" button. The constructor does all the work in one pass over the
 * data it was given, and optional parts that are absent are not created, so their accessors return
 * nullptr. The row itself handles tap and long press through MediaFocusable, while the "more"
 * button has its own callback.
 */
#include "LibraryListRow.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "l10n/AppLocalizations.h"
#include "LibraryIcons.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

LibraryListRow::LibraryListRow(LibraryListRowData data, QWidget *parent) : MediaFocusable(parent)
{
    using T = LibraryListRowTokens;
    const AppLocalizations &l10n = appLocalizations();
    setRadius(T::radius);
    setMinimumHeight(T::minHeight);
    setSemanticLabel(data.semanticLabel);
    setOnActivate(std::move(data.onTap));
    if (data.onLongPress)
        setOnLongPress(std::move(data.onLongPress));

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(T::paddingStart, T::paddingTop, T::paddingEnd, T::paddingBottom);
    // The gaps differ from part to part and belong to optional parts, so they are added one by one
    // instead of through the layout's spacing.
    row->setSpacing(0);
    // Tests whether a position is given, not its value: position 0 is a valid first row and shows
    // as 1.
    if (data.position) {
        m_number = new GlassLabel(localizeDigits(QString::number(*data.position + 1), l10n), T::numberSize,
                                  QFont::DemiBold);
        m_number->setObjectName(QStringLiteral("library-row-number"));
        m_number->setAlpha(T::fadedAlpha);
        m_number->setAlignment(Qt::AlignCenter);
        m_number->setFixedWidth(T::numberWidth);
        row->addWidget(m_number);
        row->addSpacing(T::numberGap);
    }
    QWidget *leading = data.leading;
    if (!leading) {
        auto *art = new ArtworkImage;
        art->setObjectName(QStringLiteral("library-row-artwork"));
        // The round radius of 24 is half the leading size of 48, which makes the artwork a full
        // circle.
        art->setSource(data.artworkUrl, data.artSeed, data.roundArtwork ? MediaShape::circle : MediaShape::square,
                       data.placeholder, data.roundArtwork ? T::roundRadius : T::squareRadius);
        leading = art;
    }
    // A widget supplied by the caller is forced to the same 48 by 48 square, so the titles of
    // neighbouring rows line up.
    leading->setFixedSize(T::leadingSize, T::leadingSize);
    row->addWidget(leading);
    row->addSpacing(T::leadingGap);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    // This stretch and the one after the subtitle centre the texts vertically, with or without a
    // subtitle.
    texts->addStretch();
    auto *title = new GlassLabel(data.title, T::titleSize, QFont::DemiBold);
    title->setObjectName(QStringLiteral("library-row-title"));
    texts->addWidget(title);
    if (!data.subtitle.isEmpty()) {
        texts->addSpacing(T::subtitleGap);
        m_subtitle = new GlassLabel(data.subtitle, T::subtitleSize);
        m_subtitle->setObjectName(QStringLiteral("library-row-subtitle"));
        m_subtitle->setAlpha(T::fadedAlpha);
        texts->addWidget(m_subtitle);
    }
    texts->addStretch();
    row->addLayout(texts, 1);

    if (data.trailingText) {
        auto *trailing = new GlassLabel(*data.trailingText, T::subtitleSize);
        trailing->setObjectName(QStringLiteral("library-row-trailing"));
        trailing->setAlpha(T::fadedAlpha);
        row->addWidget(trailing);
        row->addSpacing(T::trailingGap);
    }
    if (data.onMore) {
        m_more = new AppIconButton(libraryIcon(62570), l10n.libraryMoreOptionsFor(data.title));
        m_more->setObjectName(QStringLiteral("library-row-more"));
        m_more->setStyle(AppIconButtonStyle::plain);
        m_more->setSize(AppButtonSize::small);
        m_more->setOnPressed(std::move(data.onMore));
        row->addWidget(m_more);
    }
    setChild(content);
}

}
