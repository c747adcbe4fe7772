#pragma once

#include <QWidget>

namespace zel {

class GlassLabel;
class PlaybackController;

struct PlaybackSpeedBadgeTokens {
    static constexpr qreal textSize = 13;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 3;
};

// A capsule reading the playback speed ("1.5x", in the language's digits) while it is
// not the normal one, so that a changed speed never goes unnoticed; hidden at 1x. A
// status, not a control: it takes no focus and reads as "Playback speed 1.5x".
class PlaybackSpeedBadge : public QWidget {
    Q_OBJECT
public:
    explicit PlaybackSpeedBadge(PlaybackController &playback, QWidget *parent = nullptr);

    // Follows the controller's speed; returns whether it shows.
    bool refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PlaybackController &m_playback;
    GlassLabel *m_text = nullptr;
};

}
