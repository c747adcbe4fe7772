#pragma once

#include "platform/glass/painting/GlassPainter.h"

#include <QWidget>

namespace zel {

// A glass container: paints its shape behind whatever layout it holds. Padding is the
// widget's contents margins, so a layout set on it keeps clear of the edge.
class GlassSurface : public QWidget {
    Q_OBJECT
public:
    explicit GlassSurface(GlassShape shape = GlassShape::superellipse(16), GlassStyle style = GlassStyle::filled,
                          QWidget *parent = nullptr);

    void setShape(const GlassShape &shape);
    void setStyle(GlassStyle style);
    // The glass colour: tints filled and prominent glass, is the fill of flat glass.
    void setTint(const QColor &tint);
    void setPadding(const QMargins &padding) { setContentsMargins(padding); }
    // Elevated surfaces (sheets, dialogs, menus) are opaque: the page never reads through.
    void setElevated(bool elevated);
    // Theme colours derived at paint time instead of a fixed tint.
    void setTintProvider(std::function<QColor(const GlassTheme &)> provider);

    const GlassShape &shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassShape m_shape;
    GlassStyle m_style{};
    QColor m_tint;
    std::function<QColor(const GlassTheme &)> m_tintProvider;
    bool m_elevated = false;
};

// The page background of a glass screen.
class GlassScaffold : public QWidget {
    Q_OBJECT
public:
    explicit GlassScaffold(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void followBackground();
};

}
