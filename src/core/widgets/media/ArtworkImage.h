#pragma once

#include "core/models/MediaKind.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <optional>

namespace zel {

struct ArtworkImageTokens {
    static constexpr qreal glyphSize = 40;
    static constexpr qreal darkGlyphAlpha = 0.24;
    static constexpr qreal lightGlyphAlpha = 0.26;
};

// Artwork loaded at a size that fits the display, over the seeded gradient of the
// item: a skeleton while it loads, the item's glyph when there is no URL or the image
// cannot be had. Clipped to a circle for circle shapes, else to a rounded rectangle
// (a radius of 9999 gives a pill).
class ArtworkImage : public QWidget {
    Q_OBJECT
public:
    enum class State { placeholder, loading, loaded, failed };

    explicit ArtworkImage(QWidget *parent = nullptr);

    void setSource(const std::optional<QString> &url, qint64 artSeed, MediaShape shape,
                   GlassGlyph glyph = GlassGlyph::none, qreal radius = 0);

    State state() const { return m_state; }
    // What shows without an image.
    GlassGlyph glyph() const { return m_glyph; }
    // The URL asked for at the current size (after the size rule), or empty.
    QString requestedUrl() const { return m_requested; }
    QPainterPath clipPath() const;

signals:
    void stateChanged(State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    QCoro::Task<void> fetch(int generation, QString url, QSize decodeSize);
    void setState(State state);
    QPainterPath clipPathIn(const QRectF &box) const;
    void paintFace(QPainter &painter, const QRectF &box, bool darkTheme) const;

    std::optional<QString> m_url;
    qint64 m_seed = 0;
    MediaShape m_shape = MediaShape::square;
    GlassGlyph m_glyph = GlassGlyph::none;
    qreal m_radius = 0;
    QString m_requested;
    QSize m_decodeSize;
    QImage m_image;
    State m_state = State::placeholder;
    int m_generation = 0;
};

}
