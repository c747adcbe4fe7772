#pragma once

#include "platform/glass/painting/GlassShape.h"

#include <QLineEdit>

namespace zel {

struct GlassTextFieldTokens {
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingVertical = 12;
    static constexpr qreal radius = 10;
    static constexpr qreal textSize = 16;
    // Placeholders are the fields' only labels: strong enough to read on either theme.
    static constexpr qreal placeholderAlpha = 0.7;
    static constexpr qreal selectionAlpha = 0.5;
    static constexpr qreal focusBorderWidth = 1.5;
};

// A one-line text field on filled glass with a placeholder. Font and colours follow the
// theme and text scale of wherever it sits; focus draws an accent edge.
class GlassTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit GlassTextField(const QString &placeholder = QString(), QWidget *parent = nullptr);

    // The outline drawn (a rounded rectangle of the kit's radius unless set).
    void setShape(const GlassShape &shape);
    const GlassShape &shape() const { return m_shape; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyScope();
    void applyColours();

    GlassShape m_shape = GlassShape::rounded(GlassTextFieldTokens::radius);
};

}
