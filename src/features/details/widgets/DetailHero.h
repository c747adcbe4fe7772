#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace zel {

class ArtworkImage;

// The cover of a detail page: circle (artists), poster (movies, series), square, or the
// audio cover sized from the page width (albums, tracks).
enum class DetailCoverShape { square, poster, circle, audio };

struct DetailHeroTokens {
    static constexpr int topBar = 48;
    static constexpr int audioTopPadding = 24;
    static constexpr int audioBottomPadding = 20;
    static constexpr QSize circleCover{168, 168};
    static constexpr QSize posterCover{100, 150};
    static constexpr QSize squareCover{184, 184};
    static constexpr qreal coverRadius = 16;
    static constexpr qreal audioCoverRadius = 20;
    static constexpr int gapAfterCover = 16;
    static constexpr int audioGapAfterCover = 20;
    static constexpr int gapAfterTitle = 6;
    static constexpr int gapBeforeMeta = 10;
    static constexpr int gapBeforeBar = 12;
    static constexpr int audioGapBeforeBar = 18;
    static constexpr int gapAfterBar = 12;
    static constexpr int titlePadding = 24;
    static constexpr int subtitlePadding = 16;
    static constexpr qreal titleSize = 24;
    static constexpr qreal subtitleSize = 15;
    static constexpr qreal subtitleAlpha = 0.7;
    static constexpr qreal backdropOpacity = 0.55;
    static constexpr qreal scrimAlpha = 0.85;
    static constexpr qreal audioTintAlpha = 0.55;
};

// The head of a detail page: cover, title, the subtitle (a link when it has a tap), an
// optional meta line and the action bar, over the item's backdrop image when it has one
// (else the page's seed tint shows through). While the page scrolls it fades out and
// drifts up at half the scroll speed; with animations off that is all the collapse
// there is.
class DetailHero : public QWidget {
    Q_OBJECT
public:
    struct Options {
        MediaItem item;
        QString title;
        QString subtitle;
        std::function<void()> onSubtitle;
        QWidget *meta = nullptr;
        QWidget *actionBar = nullptr;
        DetailCoverShape cover = DetailCoverShape::square;
    };

    explicit DetailHero(Options options, QWidget *parent = nullptr);

    // How far the page has scrolled; the hero is fully collapsed at its own height.
    void setShrinkOffset(qreal offset);
    qreal collapseProgress() const { return m_progress; }
    ArtworkImage *cover() const { return m_cover; }
    bool showsBackdrop() const { return !m_backdrop.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize coverSize() const;
    void loadBackdrop();
    QCoro::Task<void> fetchBackdrop(int generation, QString url, QSize decodeSize);

    Options m_options;
    QWidget *m_content = nullptr;
    ArtworkImage *m_cover = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    qreal m_progress = 0;
    qreal m_shrink = 0;
    QImage m_backdrop;
    QString m_backdropRequest;
    QSize m_backdropDecodeSize;
    int m_backdropGeneration = 0;
};

}
