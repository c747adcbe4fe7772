#pragma once

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/GlassSemantics.h"

#include <QWidget>

namespace zel {

struct GlassSegmentedControlTokens {
    static constexpr qreal innerPadding = 2;
    static constexpr qreal segmentPaddingHorizontal = 12;
    // What is left of it on each side where the control has less room than it wants.
    static constexpr qreal segmentPaddingMinimum = 4;
    static constexpr qreal segmentPaddingVertical = 8;
    static constexpr qreal labelSize = 14;
    static constexpr qreal glyphSize = 20;
    static constexpr qreal glyphGap = 6;
    static constexpr qreal selectedAlpha = 0.35;
    static constexpr qreal idleAlpha = 0.7;
    static constexpr qreal cursorWidth = 2;
};

struct GlassSegment {
    QString label;
    GlassGlyph glyph = GlassGlyph::none;
    bool showLabel = true; // an icon-only segment still reads its label to assistive technologies
    QString key;           // object-name suffix, for look-ups
};

// A capsule of segments, one of them selected on a tinted pill. Segments run from the
// start edge (mirrored in right-to-left) and share extra width equally; with less room
// than they want, their padding gives way first, so that every label still shows. The keyboard
// moves a cursor with the arrows in reading order, letting an arrow pass on at either
// end so focus traversal can leave the control; Enter or Space selects the cursor.
class GlassSegmentedControl : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    explicit GlassSegmentedControl(QList<GlassSegment> segments, QWidget *parent = nullptr);

    int count() const { return int(m_segments.size()); }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    int cursorIndex() const { return m_cursor; }
    void setLabel(const QString &label);
    // The rectangle of a segment in this widget's coordinates (mirrored in right-to-left).
    QRectF segmentRect(int index) const;
    int segmentAt(const QPointF &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QAccessible::Role semanticsRole() const override { return QAccessible::PageTabList; }
    QString semanticsLabel() const override;
    // Each segment reads as a tab, the selected one selected.
    QList<SemanticsPart> semanticsParts() const override;
    void pressSemanticsPart(int index) override;

signals:
    // The user chose a segment (click or key), also the one already selected.
    void segmentSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont labelFont() const;
    // The width of a segment's glyph and label, and of the segment with its padding.
    qreal contentWidth(int index) const;
    qreal naturalWidth(int index) const;
    qreal segmentWidth(int index) const;
    QSize sizeFor(qreal padding) const;
    int arrowTarget(const QKeyEvent *event) const;

    QList<GlassSegment> m_segments;
    QString m_label;
    int m_selected = 0;
    int m_cursor = 0;
};

}
