/*
 * Lays out and paints one catalogue card: artwork and quick buttons are child widgets, while
 * title, subtitle and meta line are painted by the card itself. Construction, setItem and changes
 * of context follow the same order: fix the size from sizeHint, then place the children, which
 * reads that size. heightFor and paintEvent step through the same vertical tokens, so a change to
 * one needs the same change in the other. The shown texts are cached and dropped when the item or
 * the language changes.
 */
#include "GlassMediaCard.h"

#include "ArtworkImage.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/l10n/DateFormatting.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/KitSupport.h"
#include "DownloadBulbNotification.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/WidgetScope.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace zel {

using Tokens = GlassMediaCardTokens;

GlassGlyph placeholderGlyphFor(MediaKind kind)
{
    // There is no default case, so a compiler can warn when a new kind is added; kinds without a
    // glyph of their own leave the switch and get the music note.
    switch (kind) {
    case MediaKind::movie:
    case MediaKind::series:
        return GlassGlyph::movie;
    case MediaKind::artist:
        return GlassGlyph::person;
    case MediaKind::song:
    case MediaKind::album:
    case MediaKind::podcast:
        break;
    }
    return GlassGlyph::musicNote;
}

namespace {

// The thin translucent line between the two quick buttons, at 15 high shorter than their 30 cells.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedSize(Tokens::quickDivider); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), GlassTheme::withAlpha(Qt::white, Tokens::quickDividerAlpha));
    }
};

}

GlassMediaCard::GlassMediaCard(const MediaItem &item, qreal width, Actions actions, QWidget *parent)
    : MediaFocusable(parent), m_item(item), m_width(width), m_actions(std::move(actions))
{
    // Half the width rounds a circle card fully, so 160 wide gives 80; other shapes use the fixed
    // radius.
    setRadius(item.shape() == MediaShape::circle ? width / 2 : Tokens::radius);
    setOnActivate(m_actions.onTap);
    setOnLongPress(m_actions.onLongPress);
    m_artwork = new ArtworkImage(this);
    m_artwork->setSource(item.artworkUrl(), item.artSeed(), item.shape(), placeholderGlyphFor(item.kind()), Tokens::radius);
    buildQuickActions();
    setFixedSize(sizeHint());
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    placeChildren();
}

void GlassMediaCard::setItem(const MediaItem &item)
{
    m_item = item;
    // Forces the next paint to rebuild the subtitle and meta line, since the language alone would
    // look unchanged.
    m_shownTextsFor = nullptr;
    setRadius(item.shape() == MediaShape::circle ? m_width / 2 : Tokens::radius);
    m_artwork->setSource(item.artworkUrl(), item.artSeed(), item.shape(), placeholderGlyphFor(item.kind()), Tokens::radius);
    // The buttons' labels contain the item's title, so they are rebuilt. The pointer is cleared
    // because buildQuickActions returns early when there is neither action, and would otherwise
    // leave it dangling.
    delete m_quickActions;
    m_quickActions = nullptr;
    buildQuickActions();
    if (m_quickActions)
        m_quickActions->show();
    setFixedSize(sizeHint());
    // An unchanged size sends no resize event, yet the new buttons still need their place.
    placeChildren();
    GlassSemantics::notifyChanged(this);
    update();
}

void GlassMediaCard::refreshShownTexts(const AppLocalizations &l10n)
{
    // The table's address stands for the language, so repeated paints cost one comparison.
    if (m_shownTextsFor == &l10n)
        return;
    m_shownTextsFor = &l10n;
    m_subtitleShown = localizeSubtitleDigits(m_item.subtitle(), m_item.kind(), l10n);
    m_metaShown = metaText();
}

qreal GlassMediaCard::artworkHeightFor(MediaShape shape, qreal width)
{
    return shape == MediaShape::poster ? width * Tokens::posterAspect : width;
}

qreal GlassMediaCard::heightFor(MediaShape shape, qreal width, qreal textScale)
{
    // Only the text blocks grow with the scale. A poster 160 wide at scale 1 needs 240 + 8 + 48 +
    // 16 + 4 = 316, and a circle of that width 160 + 8 + 48 + 4 = 220.
    const qreal meta = shape == MediaShape::circle ? 0 : Tokens::metaBlock * textScale;
    return artworkHeightFor(shape, width) + Tokens::gapAfterArtwork + (Tokens::labelBlock * textScale + Tokens::gapBeforeMeta)
           + meta + Tokens::bottom;
}

qreal GlassMediaCard::textScale() const
{
    return TextScale::of(this);
}

QSize GlassMediaCard::sizeHint() const
{
    // Rounded up so a fractional height does not cut off the last line.
    return {qCeil(m_width), qCeil(heightFor(m_item.shape(), m_width, textScale()))};
}

void GlassMediaCard::buildQuickActions()
{
    // With neither action m_quickActions stays null, which the other methods check for.
    if (!m_actions.onPlay && !m_actions.onQuickDownload)
        return;
    const AppLocalizations &l10n = appLocalizations();
    auto *group = new GlassSurface(GlassShape::superellipse(Tokens::quickRadius), GlassStyle::flat, this);
    group->setTint(GlassTheme::withAlpha(Qt::black, Tokens::quickFillAlpha));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto addAction = [&](GlassGlyph glyph, const QString &label, std::function<void()> action, const char *name) {
        auto *button = new AppIconButton(glyph, label, group);
        button->setObjectName(QLatin1String(name));
        button->setStyle(AppIconButtonStyle::plain);
        button->setSize(AppButtonSize::small);
        button->setIconSize(Tokens::quickIconSize);
        button->setTint(Qt::white);
        button->setOnPressed(std::move(action));
        button->setFixedSize(Tokens::quickCell, Tokens::quickCell);
        row->addWidget(button);
        return button;
    };
    if (m_actions.onPlay)
        addAction(GlassGlyph::play, l10n.mediaCardPlaySemantic(m_item.title()), m_actions.onPlay, "card-play");
    if (m_actions.onPlay && m_actions.onQuickDownload)
        row->addWidget(new Divider(group), 0, Qt::AlignVCenter);
    if (m_actions.onQuickDownload)
        DownloadBulbNotification::markOrigin(addAction(GlassGlyph::download,
                                                       l10n.mediaCardQuickDownloadSemantic(m_item.title()),
                                                       m_actions.onQuickDownload, "card-quick-download"));
    m_quickActions = group;
}

void GlassMediaCard::placeChildren()
{
    const qreal artHeight = artworkHeightFor(m_item.shape(), m_width);
    m_artwork->setGeometry(0, 0, width(), qRound(artHeight));
    if (m_quickActions) {
        const QSize size = m_quickActions->sizeHint();
        // The box is worked out for left-to-right and then mirrored: on a card 160 wide, a group
        // 61 wide starts at 160 - 6 - 61 = 93, and right-to-left moves it to the left side.
        const QRect box(width() - Tokens::quickInset - size.width(), Tokens::quickInset, size.width(), size.height());
        m_quickActions->setGeometry(QStyle::visualRect(layoutDirection(), rect(), box));
        // Keeps the buttons above the artwork they overlap.
        m_quickActions->raise();
    }
}

QString GlassMediaCard::metaText() const
{
    const AppLocalizations &l10n = appLocalizations();
    QStringList parts;
    if (m_item.views())
        parts << formatCompactCount(*m_item.views(), l10n);
    if (m_item.releasedAt())
        parts << formatReleaseDate(m_item.releasedAt()->date(), l10n);
    // Each part is isolated so that mixed text directions cannot reorder the line; the spoken form
    // in metaSemantics joins with a list separator instead.
    return joinIsolated(parts, factSeparator(appLocalizations()));
}

QString GlassMediaCard::metaSemantics() const
{
    const AppLocalizations &l10n = appLocalizations();
    QStringList parts;
    if (m_item.views())
        parts << l10n.mediaCardViews(formatCompactCount(*m_item.views(), l10n));
    if (m_item.releasedAt())
        parts << l10n.mediaCardReleased(formatReleaseDate(m_item.releasedAt()->date(), l10n));
    return parts.join(l10n.detailListSeparator);
}

QString GlassMediaCard::semanticsLabel() const
{
    const AppLocalizations &l10n = appLocalizations();
    const bool circle = m_item.shape() == MediaShape::circle;
    return semanticsJoin({m_item.title(), localizeSubtitleDigits(m_item.subtitle(), m_item.kind(), l10n),
                          circle ? QString() : metaSemantics()});
}

void GlassMediaCard::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

bool GlassMediaCard::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    // A card built before it had a parent measured itself with the defaults: moving
    // into a subtree can change its text scale.
    if (type == WidgetScope::changeEventType() || type == QEvent::ParentChange || type == QEvent::LayoutDirectionChange
        || type == QEvent::FontChange) {
        setFixedSize(sizeHint());
        GlassSemantics::notifyChanged(this);
        // A change of direction leaves the size as it is, so no resize event would mirror the
        // buttons.
        placeChildren();
    }
    return MediaFocusable::event(event);
}

namespace {

// Whether the containers around the widget show only part of its width.
bool cutAcross(const QWidget *widget)
{
    QRect shown = widget->rect();
    // Maps each ancestor's box, up to the window, into the widget's coordinates and keeps the
    // overlap. If a rail shows a card only from x = 40 on, left is 40 and the card counts as cut.
    // A cut at top or bottom does not count, nor does a card wholly out of view.
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
        shown &= QRect(widget->mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
    return !shown.isEmpty() && (shown.left() > 0 || shown.right() < widget->width() - 1);
}

}

void GlassMediaCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setOpacity(contentOpacity());
    const GlassTheme theme = GlassTheme::of(this);
    refreshShownTexts(appLocalizations());
    const qreal scale = textScale();
    const bool circle = m_item.shape() == MediaShape::circle;
    const Qt::Alignment align = (circle ? Qt::AlignHCenter : Qt::AlignLeading) | Qt::AlignVCenter;
    const Qt::LayoutDirection direction = layoutDirection();
    // Two equal lines and the gap fill the label block: (40 - 2) / 2 = 19 each at scale 1, 29 at
    // scale 1.5.
    const qreal lineBox = (Tokens::labelBlock * scale - Tokens::labelGap) / 2;
    // Only the lines the exposed area touches are drawn (an arriving artwork repaints
    // just the artwork's box).
    const QRect exposed = event->rect();
    // A card its rail cuts at a side shows its artwork only: a piece of a title would
    // read as a word of its own.
    if (cutAcross(this))
        return;
    // For a poster 160 wide at scale 1 the title starts at 248, the subtitle at 269 and the meta
    // line at 296; that ends at 312, and the bottom gap of 4 completes the 316 from heightFor.
    qreal y = artworkHeightFor(m_item.shape(), m_width) + Tokens::gapAfterArtwork;
    const QRectF title(0, y, width(), lineBox);
    if (exposed.intersects(title.toAlignedRect()))
        m_titleLine.draw(painter, title, m_item.title(), GlassText::font(this, Tokens::titleSize * scale, QFont::DemiBold),
                         theme.onSurface, align, direction);
    y += lineBox + Tokens::labelGap;
    const QRectF subtitle(0, y, width(), lineBox);
    if (exposed.intersects(subtitle.toAlignedRect()))
        m_subtitleLine.draw(painter, subtitle, m_subtitleShown,
                            GlassText::font(this, Tokens::subtitleSize * scale, QFont::Normal),
                            GlassTheme::withAlpha(theme.onSurface, Tokens::subtitleAlpha), align, direction);
    if (circle || !m_actions.showMeta || m_metaShown.isEmpty())
        return;
    y += lineBox + Tokens::gapBeforeMeta;
    const qreal box = Tokens::metaBlock * scale;
    if (!exposed.intersects(QRectF(0, y, width(), box).toAlignedRect()))
        return;
    const QColor ink = GlassTheme::withAlpha(theme.onSurface, Tokens::metaAlpha);
    const QRectF icon(0, y + (box - Tokens::metaIconSize) / 2, Tokens::metaIconSize, Tokens::metaIconSize);
    // Icon and text sit side by side, so their boxes are mirrored for right-to-left; title and
    // subtitle span the full width and need only the alignment.
    GlassGlyphs::paint(painter, GlassGlyph::views, QStyle::visualRect(direction, rect(), icon.toAlignedRect()), ink);
    const QRectF text(Tokens::metaIconSize + Tokens::metaIconGap, y, width() - Tokens::metaIconSize - Tokens::metaIconGap, box);
    m_metaLine.draw(painter, QStyle::visualRect(direction, rect(), text.toAlignedRect()), m_metaShown,
                    GlassText::font(this, Tokens::metaSize * scale, QFont::Normal), ink, Qt::AlignLeading | Qt::AlignVCenter,
                    direction);
}

}
