/*
 * Shows the home page's slides as a plain pager or, when isPeek() holds, as a carousel of
 * overlapping cards, with its painting, keys, mouse and artwork. m_page counts pages, which run
 * beyond the slides while looping, and m_current is the slide that page shows; setPage() writes
 * both, so steps from keys, dots, drags and taps go through it. A resize picks the layout, places
 * the dots and asks for the cards' art. Painting follows position(), the page plus the drag under
 * way, and shows a palette until artFor() has an image.
 */
#include "HomeHeroSlider.h"

#include "core/focus/DpadKeys.h"
#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/widgets/KitSupport.h"
#include "core/widgets/media/ArtPalette.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassPageDots.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zel {

namespace {

struct HeroSliderTokens {
    static constexpr qreal dotsBottomGap = 10;
    // How far the pointer may wander sideways before a press becomes a drag; a shorter move still
    // ends as a tap.
    static constexpr qreal dragThreshold = 8;
    static constexpr int shadowLayers = 6;
    // The title at the slide's foot, in shares of the slide's height.
    static constexpr qreal titleSizeShare = 0.085;
    static constexpr qreal titleInsetShare = 0.07;
    static constexpr qreal titleShadeAlpha = 0.6;
};

// The box around the dots: a tap on it outside a dot moves to the next slide.
class HeroDotsPad final : public QWidget {
public:
    HeroDotsPad(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Accepting the press brings the matching release here and keeps the slider below from
    // starting a tap or drag of its own.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The backdrop wins over the artwork, and an empty URL counts as none. A slide with no item or
// neither URL yields nothing and stays on its palette.
std::optional<QString> heroSlideArtUrl(const SliderItem &slide)
{
    if (!slide.item())
        return std::nullopt;
    const MediaItem &item = *slide.item();
    if (item.backdropUrl() && !item.backdropUrl()->isEmpty())
        return item.backdropUrl();
    if (item.artworkUrl() && !item.artworkUrl()->isEmpty())
        return item.artworkUrl();
    return std::nullopt;
}

// The slide's title in white at the bottom of its box, over a shade that keeps it legible
// on any artwork; it reads in its own direction.
void paintHeroSlideTitle(QPainter &painter, const QString &title, const QRectF &box, QFont font)
{
    using T = HeroSliderTokens;
    if (title.isEmpty() || box.height() <= 0)
        return;
    // QFont rejects a pixel size of zero, hence the floor of 1 for very low boxes. A box 400 high
    // gives a size of 34 and an inset of 28.
    font.setPixelSize(std::max(1, qRound(box.height() * T::titleSizeShare)));
    font.setWeight(QFont::Bold);
    const qreal inset = box.height() * T::titleInsetShare;
    const qreal lineHeight = QFontMetricsF(font).height();
    // Three insets beyond the line: one below the text and two above it, where the black fades in
    // from nothing so that no edge shows.
    const QRectF shade(box.left(), box.bottom() - lineHeight - 3 * inset, box.width(), lineHeight + 3 * inset);
    QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, T::titleShadeAlpha));
    painter.fillRect(shade, gradient);
    const QRectF line(box.left() + inset, box.bottom() - inset - lineHeight, box.width() - 2 * inset, lineHeight);
    GlassText::drawLine(painter, line, title, font, Qt::white, Qt::AlignLeading | Qt::AlignVCenter,
                        directionOfText(title, painter.layoutDirection()));
}

// The decode size is part of the key, so one URL decoded at two sizes keeps two images: "u" at 320
// by 180 becomes "u@320x180". artFor() and loadArt() must both build keys here to find each
// other's entries.
QString heroArtKey(const QString &url, const QSize &size)
{
    return url + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

}

HomeHeroSlider::HomeHeroSlider(QList<SliderItem> slides, std::function<void(const SliderItem &)> onOpen,
                               qreal horizontalPadding, QWidget *parent)
    : QWidget(parent), m_slides(std::move(slides)), m_onOpen(std::move(onOpen)), m_horizontalPadding(horizontalPadding)
{
    GlassSemantics::install();
    setObjectName(QStringLiteral("home:hero"));
    setFocusPolicy(Qt::StrongFocus);
    // It spans the page: Down from the top bar stops on it before the rails below, and
    // Down from it goes on to the cards under it.
    FocusTree::markWide(this);
    m_dotsPad = new HeroDotsPad([this] { advance(); }, this);
    m_dots = new GlassPageDots(m_dotsPad);
    m_dots->setCount(count());
    m_dots->setOnDotTapped([this](int index) { moveToSlide(index); });
    // A single slide leaves nothing to move to. The slides don't change after construction, so
    // this needs no later update.
    m_dotsPad->setVisible(count() > 1);
}

HeroPeekMetrics HomeHeroSlider::peekMetrics() const { return HeroCarousel::peekMetrics(width(), height()); }

// cardRect() and hitTest() work relative to this rect's top left: painting adds that point and
// tapAt() takes it off.
QRectF HomeHeroSlider::pagerRect() const
{
    return QRectF(0, HeroCarouselTokens::peekTop, width(), peekMetrics().cardHeight);
}

void HomeHeroSlider::useController(bool loop)
{
    if (loop == m_loop)
        return;
    // A new layout keeps the slide: the loop starts in the middle of its turns.
    m_loop = loop;
    // m_loop has to change before this call, because setPage() reads it through loops() and would
    // otherwise clamp a page beyond the last slide. Leaving the loop goes back to the plain slide
    // number.
    setPage(loop && count() > 1 ? HeroCarousel::loopBase(count()) + m_current : m_current);
}

// Without looping the page is held to the slides: with 5 of them page 7 becomes 4, and with none
// it becomes 0. While looping the page is kept as given and slideOfPage() maps it to a slide. The
// repaint happens even if the page is unchanged, which is what brings a short drag back to rest.
void HomeHeroSlider::setPage(int page)
{
    if (!loops())
        page = std::clamp(page, 0, std::max(0, count() - 1));
    m_page = page;
    m_current = HeroCarousel::slideOfPage(page, count(), loops());
    m_dots->setCurrent(m_current);
    update();
    GlassSemantics::notifyChanged(this);
}

// Takes a slide, not a page. While looping one slide has many pages, so pageForSlide() also gets
// the current page and slide to choose from. An index out of range is ignored.
void HomeHeroSlider::moveToSlide(int index)
{
    if (index < 0 || index >= count())
        return;
    setPage(HeroCarousel::pageForSlide(m_page, m_current, index, loops()));
}

void HomeHeroSlider::advance()
{
    // With 4 slides, slide 3 goes to (3 + 1) % 4 = 0. The check also keeps the modulo from
    // dividing by zero.
    if (count() > 0)
        moveToSlide((m_current + 1) % count());
}

void HomeHeroSlider::openCurrent()
{
    // With no slides even slide 0 is out of range, so the bound keeps at() from reading past the
    // end.
    if (m_onOpen && m_current < count())
        m_onOpen(m_slides.at(m_current));
}

QString HomeHeroSlider::semanticsLabel() const
{
    const QString title = m_current < count() ? m_slides.at(m_current).title() : QString();
    return QString(appLocalizations().homeHeroFeaturedPrefix) + title;
}

QStringList HomeHeroSlider::semanticsActions() const { return {QAccessibleActionInterface::pressAction()}; }

void HomeHeroSlider::performSemanticsAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction())
        openCurrent();
}

// Page 3 dragged half a stride forward is 3.5. Painting and hit testing both use this, so the
// cards follow the pointer before the page itself changes.
qreal HomeHeroSlider::position() const { return m_page + m_dragPages; }

void HomeHeroSlider::resizeEvent(QResizeEvent *)
{
    // isPeek() depends on the width alone, so a resize is where the layout can switch.
    useController(isPeek());
    placeDots();
    precache();
}

// The pad has the height of a minimum tap target with the dots centred in it, so small dots get a
// large area to hit. In the carousel it spans the bottom; in the plain pager it covers just the
// dots and their padding, leaving the rest of the slide to open on a tap.
void HomeHeroSlider::placeDots()
{
    const QSize hint = m_dots->sizeHint();
    const int padHeight = qCeil(minTapTargetOf(this));
    if (isPeek()) {
        m_dotsPad->setGeometry(0, height() - padHeight, width(), padHeight);
        m_dots->setGeometry((width() - hint.width()) / 2, (padHeight - hint.height()) / 2, hint.width(), hint.height());
        return;
    }
    // At the start edge, 10 above the bottom.
    const int padWidth = hint.width() + 2 * qRound(m_horizontalPadding);
    const int y = height() - qRound(HeroSliderTokens::dotsBottomGap) - padHeight;
    // Qt doesn't mirror setGeometry(), so right to left needs its own x: in a width of 400 a pad
    // of 120 starts at 280.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - padWidth : 0;
    m_dotsPad->setGeometry(x, y, padWidth, padHeight);
    m_dots->setGeometry(qRound(m_horizontalPadding), (padHeight - hint.height()) / 2, hint.width(), hint.height());
}

// Asked by event() to claim a key and by keyPressEvent() to act on it, so the two agree. The ends
// are judged by slide, not page: on the last of 5 slides a forward step yields nothing even while
// looping.
std::optional<int> HomeHeroSlider::keyStep(const QKeyEvent *event) const
{
    const std::optional<int> step = readingStepForArrowIn(this, event->key());
    if (!step || !isPlainArrowKey(event))
        return std::nullopt;
    // No wrapping under the keyboard: at either end focus may leave.
    if ((*step > 0 && m_current < count() - 1) || (*step < 0 && m_current > 0))
        return step;
    return std::nullopt;
}

void HomeHeroSlider::keyPressEvent(QKeyEvent *event)
{
    if (isDpadActivateKey(event)) {
        event->accept();
        openCurrent();
        return;
    }
    if (const std::optional<int> step = keyStep(event)) {
        // The step is added to the page rather than the slide, so a looping carousel moves to the
        // neighbouring card. keyStep() has already ruled out a step past either end.
        setPage(m_page + *step);
        event->accept();
        return;
    }
    event->ignore();
}

void HomeHeroSlider::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    update();
    QWidget::focusInEvent(event);
}

void HomeHeroSlider::focusOutEvent(QFocusEvent *event)
{
    m_focused = false;
    update();
    QWidget::focusOutEvent(event);
}

bool HomeHeroSlider::event(QEvent *event)
{
    // placeDots() mirrors by hand, so a change of direction must run it again even without a
    // resize.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeDots();
    // The arrows it will use are claimed before directional focus sees them.
    if (event->type() == QEvent::ShortcutOverride && keyStep(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HomeHeroSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press only records its start; the move and release handlers decide between drag and tap,
    // and do nothing while this is unset.
    m_pressAt = event->position();
    m_dragging = false;
    m_dragPages = 0;
    event->accept();
}

void HomeHeroSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const qreal dx = event->position().x() - m_pressAt->x();
    // Once a drag has begun, coming back within the threshold doesn't turn it into a tap again.
    if (!m_dragging && qAbs(dx) < HeroSliderTokens::dragThreshold)
        return;
    m_dragging = true;
    const qreal stride = isPeek() ? peekMetrics().step : width();
    if (stride <= 0)
        return;
    // Pulling against the reading direction leads to later pages: left to right with a stride of
    // 300, 150 to the left gives dx = -150 and 0.5 pages.
    const qreal pages = (layoutDirection() == Qt::RightToLeft ? dx : -dx) / stride;
    // Without looping the position can't leave the slides: on page 0 of 3 the drag is held between
    // 0 and 2 pages.
    m_dragPages = loops() ? pages : std::clamp<qreal>(pages, -m_page, count() - 1 - m_page);
    update();
}

void HomeHeroSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    const QPointF pressedAt = *m_pressAt;
    m_pressAt.reset();
    if (m_dragging) {
        // Read before m_dragPages is cleared, since position() includes it. Page 3 dragged to 3.6
        // settles on 4, and to 3.4 returns to 3.
        const int target = qRound(position());
        m_dragPages = 0;
        m_dragging = false;
        setPage(target);
        return;
    }
    Q_UNUSED(event);
    tapAt(pressedAt);
}

void HomeHeroSlider::tapAt(const QPointF &point)
{
    if (!isPeek()) {
        openCurrent();
        return;
    }
    const QRectF pager = pagerRect();
    if (!pager.contains(point))
        return;
    const auto index = HeroCarousel::hitTest(point - pager.topLeft(), position(), count(), loops(), peekMetrics(),
                                             layoutDirection() == Qt::RightToLeft);
    if (!index)
        return;
    // The hit is a page, not a slide, so it is compared with m_page. A side card is first brought
    // to the centre and takes another tap to open.
    if (*index == m_page)
        openCurrent();
    else
        setPage(*index);
}

// Runs during painting, so it never waits: it looks in m_art, then in the shared cache, and
// otherwise starts a load and returns a null image. The load repaints the slider when its image
// arrives.
QImage HomeHeroSlider::artFor(const SliderItem &slide, const QSizeF &size)
{
    const std::optional<QString> url = heroSlideArtUrl(slide);
    const qreal ratio = devicePixelRatioF();
    const std::optional<QSize> decodeSize = artworkDecodeSize(size, ratio);
    if (!url || !decodeSize)
        return {};
    const QString sized = artworkUrlForSize(*url, size.width(), ratio);
    const QString key = heroArtKey(sized, *decodeSize);
    if (const auto held = m_art.constFind(key); held != m_art.cend())
        return *held;
    if (const auto cached = appArtworkCache().cached(sized, *decodeSize)) {
        m_art.insert(key, *cached);
        return *cached;
    }
    // Fetched once; a failure stays a placeholder.
    m_art.insert(key, QImage());
    // The empty entry must be stored before the load starts, or it would overwrite the image of a
    // load that finishes at once. It also answers the repaints in between, so they send no second
    // request.
    loadArt(sized, *decodeSize);
    return {};
}

// The arguments are taken by value because the coroutine goes on after the caller's locals are
// gone.
QCoro::Task<void> HomeHeroSlider::loadArt(QString url, QSize decodeSize)
{
    // The slider may be destroyed during the wait, so after co_await its members are reached only
    // through this pointer, once it is checked.
    QPointer<HomeHeroSlider> self(this);
    QImage image;
    try {
        auto load = appArtworkCache().load(url, decodeSize);
        image = co_await std::move(load);
    } catch (...) {
        // Nothing awaits this task, so an error ends here and the empty entry in m_art stays.
        co_return;
    }
    if (!self || image.isNull())
        co_return;
    self->m_art.insert(heroArtKey(url, decodeSize), image);
    self->update();
}

void HomeHeroSlider::precache()
{
    if (!isPeek())
        return;
    const HeroPeekMetrics metrics = peekMetrics();
    // Must match the size paintSlide() asks for in the carousel; another size would give another
    // key and a second fetch.
    const QSizeF size(metrics.cardWidth, metrics.cardHeight);
    // A resize that leaves the cards' size as it was has nothing new to fetch.
    if (size.isEmpty() || (size == m_precachedSize && m_slides == m_precachedSlides))
        return;
    m_precachedSize = size;
    m_precachedSlides = m_slides;
    for (const SliderItem &slide : std::as_const(m_slides))
        artFor(slide, size);
}

void HomeHeroSlider::paintSlide(QPainter &painter, const SliderItem &slide, const QRectF &box, qreal radius,
                                qreal titleOpacity)
{
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.save();
    painter.setClipPath(clip);
    // Painted under the art, so the box is filled even when there is no image.
    ArtPalette::paint(painter, box, slide.artSeed(), GlassTheme::of(this).isDark(), layoutDirection());
    const HeroPeekMetrics metrics = peekMetrics();
    // The size comes from the layout, not from box, which focus makes smaller in the plain pager;
    // otherwise gaining focus would ask for the art at a new size.
    const QImage image = artFor(slide, isPeek() ? QSizeF(metrics.cardWidth, metrics.cardHeight) : QSizeF(size()));
    if (!image.isNull())
        painter.drawImage(box, image);
    if (titleOpacity > 0) {
        // Multiplied into the opacity paintEvent() set for the card, so the title fades along with
        // it.
        painter.setOpacity(painter.opacity() * titleOpacity);
        paintHeroSlideTitle(painter, slide.title(), box, font());
    }
    painter.restore();
}

void HomeHeroSlider::paintEvent(QPaintEvent *)
{
    if (count() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal p = position();

    if (!isPeek()) {
        QRectF box = rect();
        if (m_focused) {
            // The fill stays visible around the inset slide and so serves as the focus frame.
            painter.fillRect(box, GlassTheme::of(this).surfaceFill);
            box.adjust(HeroCarouselTokens::phoneFocusInset, HeroCarouselTokens::phoneFocusInset,
                       -HeroCarouselTokens::phoneFocusInset, -HeroCarouselTokens::phoneFocusInset);
        }
        painter.setClipRect(box);
        // At p = 1.25 pages 1 and 2 are drawn, shifted by -0.25 and 0.75 of the width; at rest
        // floor and ceiling agree and one is drawn. This layout doesn't loop, so a page is a
        // slide's index.
        for (int page = qFloor(p); page <= qCeil(p); ++page) {
            if (page < 0 || page >= count())
                continue;
            const qreal shift = (page - p) * box.width() * (rtl ? -1 : 1);
            paintSlide(painter, m_slides.at(page), box.translated(shift, 0), 0, 1);
        }
        return;
    }

    const HeroPeekMetrics metrics = peekMetrics();
    const QPointF origin = pagerRect().topLeft();
    QList<int> indices = HeroCarousel::visibleIndices(p, count(), loops());
    // Farthest first, so the centre card ends on top.
    std::reverse(indices.begin(), indices.end());
    for (int index : std::as_const(indices)) {
        const auto rect = HeroCarousel::cardRect(index, p, metrics, rtl);
        if (!rect)
            continue;
        const QRectF card = rect->translated(origin);
        const qreal d = index - p;
        const qreal radius = HeroCarouselTokens::cardRadius;
        painter.setOpacity(HeroCarousel::opacityAt(d));
        // A soft shadow: a few widening layers below the card.
        const qreal shadow = HeroCarousel::shadowAlphaAt(d);
        if (shadow > 0) {
            painter.setPen(Qt::NoPen);
            for (int layer = HeroSliderTokens::shadowLayers; layer > 0; --layer) {
                // Layer 6 grows by half the blur and layer 1 by a twelfth of it. Each carries a
                // sixth of the alpha, so they add up near the card and thin out away from it.
                const qreal grow = HeroCarouselTokens::shadowBlur * layer / (2.0 * HeroSliderTokens::shadowLayers);
                painter.setBrush(QColor::fromRgbF(0, 0, 0, shadow / HeroSliderTokens::shadowLayers));
                painter.drawRoundedRect(card.translated(0, HeroCarouselTokens::shadowOffset).adjusted(-grow, -grow, grow, grow),
                                        radius + grow, radius + grow);
            }
        }
        paintSlide(painter, m_slides.at(HeroCarousel::slideOfPage(index, count(), loops())), card, radius,
                   HeroCarousel::titleOpacityAt(d));
        // Drawn after the slide, so it darkens the title as well as the art.
        const qreal veil = HeroCarousel::veilAlphaAt(d);
        if (veil > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, veil));
            painter.drawRoundedRect(card, radius, radius);
        }
        // Compared by page, because while looping two cards could show the same slide.
        if (m_focused && index == m_page) {
            // A pen is centred on its path; moving the path in by half the pen's width keeps the
            // border inside the card, and the smaller radius keeps its corners parallel to the
            // card's.
            const qreal half = HeroCarouselTokens::focusBorder / 2;
            painter.setPen(QPen(Qt::white, HeroCarouselTokens::focusBorder));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(card.adjusted(half, half, -half, -half), radius - half, radius - half);
        }
        painter.setOpacity(1);
    }
}

}
