#pragma once

#include "GlassButtonBase.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <functional>

class QVBoxLayout;

namespace zel {

struct GlassListTileTokens {
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingVertical = 12;
    static constexpr qreal glyphSize = 22;
    static constexpr int gap = 12;
    static constexpr qreal titleSize = 16;
    static constexpr qreal subtitleSize = 13;
    static constexpr int subtitleGap = 2;
    static constexpr qreal subtitleAlpha = 0.6;
    static constexpr int minHeight = 44;
    static constexpr qreal focusFillAlpha = 0.1;
};

// A row of a glass list: a leading glyph, a title with an optional subtitle (one line
// each, elided, unless the subtitle wraps) and an optional trailing widget at the end
// edge. Pressable when enabled.
class GlassListTile : public GlassButtonBase {
    Q_OBJECT
public:
    explicit GlassListTile(const QString &title, QWidget *parent = nullptr);

    // A colour of the theme the tile is drawn in, read when it paints: the tile may be
    // built before it is in a themed window, and the theme may change.
    using Ink = std::function<QColor(const GlassTheme &)>;

    void setSubtitle(const QString &subtitle);
    // A subtitle that says something whole (a status, a reason) wraps instead of being cut.
    void setSubtitleWraps(bool wraps);
    void setLeadingGlyph(GlassGlyph glyph, Ink colour = {});
    GlassGlyph leadingGlyph() const { return m_glyph; }
    void setTitleColour(Ink colour);
    // Takes ownership; placed centred at the end edge.
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }

    QString title() const { return text(); }
    QString subtitle() const { return m_subtitle; }
    // The subtitle is what the row holds (a current choice, a status).
    QString semanticsDescription() const override { return m_subtitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // A trailing widget whose size changes (a name that arrives later) is placed again.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void placeTrailing();
    void holdWrappedHeight();
    QFont titleFont() const;
    QFont subtitleFont() const;

private:
    // The box the title and subtitle share in a tile of the given width.
    QRect textBox(const QRect &tile) const;
    qreal subtitleHeight(qreal width) const;
    qreal contentHeight(qreal textWidth) const;

    QString m_subtitle;
    bool m_subtitleWraps = false;
    GlassGlyph m_glyph = GlassGlyph::none;
    Ink m_glyphColour;
    Ink m_titleColour;
    QWidget *m_trailing = nullptr;
};

// Rows stacked on one rounded glass surface, with hairlines between them.
class GlassGroupedSection : public GlassSurface {
    Q_OBJECT
public:
    explicit GlassGroupedSection(QWidget *parent = nullptr);

    void addRow(QWidget *row);
    QList<QWidget *> rows() const { return m_rows; }

private:
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
};

}
