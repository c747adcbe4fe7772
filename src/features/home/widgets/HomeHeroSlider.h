#pragma once

#include "HeroCarouselGeometry.h"
#include "core/models/SliderItem.h"
#include "platform/glass/GlassSemantics.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QWidget>
#include <functional>

namespace zel {

class GlassPageDots;

// The hero of the home page: a full-bleed pager below 600 wide, a looping carousel of
// overlapping cards from 600. One focus stop: select opens the current slide, the
// arrows step in reading order without wrapping; the dots (and the pad around them)
// move to a slide. Nothing advances by itself.
class HomeHeroSlider : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    HomeHeroSlider(QList<SliderItem> slides, std::function<void(const SliderItem &)> onOpen, qreal horizontalPadding,
                   QWidget *parent = nullptr);

    int count() const { return int(m_slides.size()); }
    int current() const { return m_current; }
    int page() const { return m_page; }
    bool isPeek() const { return width() >= HeroCarouselTokens::peekMinWidth; }
    bool loops() const { return m_loop && count() > 1; }
    // The carousel's measures for the current size (peek layout only).
    HeroPeekMetrics peekMetrics() const;
    // Where the invisible pager of the carousel sits.
    QRectF pagerRect() const;
    GlassPageDots *dots() const { return m_dots; }

    void moveToSlide(int index);
    // The dots pad: the next slide, wrapping to the first after the last.
    void advance();
    void openCurrent();

    QAccessible::Role semanticsRole() const override { return QAccessible::Button; }
    QString semanticsLabel() const override;
    QStringList semanticsActions() const override;
    void performSemanticsAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The page step an arrow key makes here, or nothing when the key is not for it.
    std::optional<int> keyStep(const QKeyEvent *event) const;
    void useController(bool loop);
    void setPage(int page);
    void tapAt(const QPointF &point);
    qreal position() const;
    void paintSlide(QPainter &painter, const SliderItem &slide, const QRectF &box, qreal radius, qreal titleOpacity);
    QImage artFor(const SliderItem &slide, const QSizeF &size);
    void precache();
    QCoro::Task<void> loadArt(QString url, QSize decodeSize);
    void placeDots();

    QList<SliderItem> m_slides;
    std::function<void(const SliderItem &)> m_onOpen;
    qreal m_horizontalPadding = 0.0;
    int m_current = 0;
    int m_page = 0;
    bool m_loop = false;
    bool m_focused = false;
    QWidget *m_dotsPad = nullptr;
    GlassPageDots *m_dots = nullptr;

    // A drag of the pager: where it started and how far it went, in pages.
    std::optional<QPointF> m_pressAt;
    qreal m_dragPages = 0;
    bool m_dragging = false;

    QHash<QString, QImage> m_art;  // by URL and decode size, as the cache keys them
    QSizeF m_precachedSize;
    QList<SliderItem> m_precachedSlides;
};

}
