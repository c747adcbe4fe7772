#pragma once

#include "ArtworkImage.h"

namespace zel {

struct ResumeArtworkTokens {
    static constexpr qreal barHeight = 4;
    static constexpr qreal trackAlpha = 0.24;
};

// The artwork of a half-watched title with a bar along its bottom edge: how much of it
// was watched, white on a faint white track. The home resume card draws a play glyph over it.
class ResumeArtwork : public ArtworkImage {
    Q_OBJECT
public:
    explicit ResumeArtwork(double progress, QWidget *parent = nullptr);

    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0.0;
};

}
