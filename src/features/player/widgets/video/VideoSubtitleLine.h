#pragma once

#include "core/settings/SettingsEnums.h"

#include <QWidget>

namespace zel {

struct VideoSubtitleLineTokens {
    static constexpr qreal fontSize = 32;
    static constexpr qreal boxAlpha = 0.667;
    static constexpr int paddingSide = 16;
    static constexpr int paddingBottom = 24;
    static constexpr qreal smallScale = 0.8;
    static constexpr qreal largeScale = 1.4;
};

// The subtitle over the picture: each line centred near the bottom, white on a box of
// black at two thirds, its size following the subtitle size setting (also when the
// setting changes while it shows). It takes no input: clicks reach the surface below.
class VideoSubtitleLine : public QWidget {
    Q_OBJECT
public:
    explicit VideoSubtitleLine(QWidget *parent = nullptr);

    static qreal scaleFor(SubtitleFontSize size);

    void setText(const QString &text);
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    SubtitleFontSize m_size{};
};

}
