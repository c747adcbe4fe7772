#pragma once

#include "core/focus/MediaFocusable.h"
#include "core/models/MediaItem.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/painting/GlassTextLine.h"

#include <functional>

namespace zel {

class ArtworkImage;
struct AppLocalizations;

struct GlassMediaCardTokens {
    static constexpr qreal radius = 14;
    static constexpr qreal posterAspect = 1.5;
    static constexpr qreal gapAfterArtwork = 8;
    static constexpr qreal labelBlock = 40;   // title, 2 of gap and subtitle, before scaling
    static constexpr qreal labelGap = 2;
    static constexpr qreal gapBeforeMeta = 8;
    static constexpr qreal metaBlock = 16;
    static constexpr qreal bottom = 4;
    static constexpr qreal titleSize = 14;
    static constexpr qreal subtitleSize = 12;
    static constexpr qreal subtitleAlpha = 0.54;
    static constexpr qreal metaSize = 11;
    static constexpr qreal metaIconSize = 12;
    static constexpr qreal metaIconGap = 4;
    static constexpr qreal metaAlpha = 0.54;
    static constexpr int quickInset = 6;
    static constexpr qreal quickRadius = 15;
    static constexpr qreal quickFillAlpha = 0.35;
    static constexpr int quickCell = 30;
    static constexpr qreal quickIconSize = 15;
    static constexpr qreal quickDividerAlpha = 0.25;
    static constexpr QSize quickDivider{1, 15};
};

// The placeholder glyph of an item's artwork, by kind.
GlassGlyph placeholderGlyphFor(MediaKind kind);

// The card of one catalogue item: artwork (poster 2:3, square or circle), the title and
// subtitle, a meta line with views and release date, and optional play and quick
// download buttons over the artwork's top end corner. The whole card is one focusable,
// pressable button read as "title, subtitle, meta".
class GlassMediaCard : public MediaFocusable {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onTap;
        std::function<void()> onLongPress;
        std::function<void()> onPlay;
        std::function<void()> onQuickDownload;
        bool showMeta = true;
    };

    GlassMediaCard(const MediaItem &item, qreal width, Actions actions, QWidget *parent = nullptr);

    // The height a card of that shape and width needs at that text scale, without
    // building one: artwork + 8 + (scale × 40 + 8) + (scale × 16, none for circles) + 4.
    static qreal heightFor(MediaShape shape, qreal width, qreal textScale);
    static qreal artworkHeightFor(MediaShape shape, qreal width);

    const MediaItem &item() const { return m_item; }
    // Shows another item (or the same item with new details) in this card.
    void setItem(const MediaItem &item);
    ArtworkImage *artwork() const { return m_artwork; }
    QWidget *quickActions() const { return m_quickActions; }
    // The meta line as shown ("1K · Mar 20, 2024") and as read ("1K views, Released …").
    QString metaText() const;
    QString metaSemantics() const;

    QString semanticsLabel() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildQuickActions();
    void placeChildren();
    qreal textScale() const;
    // The subtitle and meta line as shown, worked out again only when the language or
    // the item changed.
    void refreshShownTexts(const AppLocalizations &l10n);

    MediaItem m_item;
    qreal m_width = 0.0;
    Actions m_actions;
    ArtworkImage *m_artwork = nullptr;
    QWidget *m_quickActions = nullptr;

    const AppLocalizations *m_shownTextsFor = nullptr;
    QString m_subtitleShown;
    QString m_metaShown;
    GlassTextLine m_titleLine;
    GlassTextLine m_subtitleLine;
    GlassTextLine m_metaLine;
};

}
