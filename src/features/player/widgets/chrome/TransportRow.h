#pragma once

#include "core/models/MediaKind.h"
#include "core/playback/PlaybackQueue.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace zel {

class AppIconButton;

struct TransportRowTokens {
    static constexpr int audioSpacing = 20;
    static constexpr int videoSpacing = 24;
};

// What the transport row shows and calls; absent callbacks leave their button out
// (shuffle, stop, repeat) or disabled (previous, next).
struct TransportRowInputs {
    bool isPlaying = false;
    std::function<void()> onToggle;
    std::function<void()> onPrevious;
    std::function<void()> onNext;
    MediaKind kind = MediaKind::song;
    std::function<void(std::chrono::microseconds)> onSeekBy;
    std::function<void()> onStop;
    bool isEpisode = false;
    int spacing = TransportRowTokens::audioSpacing;
    std::optional<bool> shuffle;
    std::function<void()> onShuffle;
    std::optional<RepeatMode> repeatMode;
    std::function<void()> onRepeat;
};

// Play/pause between previous and next, the skip buttons of kinds that have them, stop
// for films and episodes, shuffle and repeat for music. Always left to right; the gap
// shrinks to fit (between 4 and the spacing) and the row scrolls when even that is too
// wide.
class TransportRow : public QWidget {
    Q_OBJECT
public:
    explicit TransportRow(TransportRowInputs inputs, QWidget *parent = nullptr);

    void setInputs(TransportRowInputs inputs);
    // The buttons left to right, keyed "player-transport-<role>".
    QList<AppIconButton *> buttons() const { return m_buttons; }
    AppIconButton *button(const QString &role) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void place();
    AppIconButton *addButton(const QString &role, GlassGlyph glyph, const QString &label,
                             std::function<void()> onPressed);

    TransportRowInputs m_inputs;
    QWidget *m_strip = nullptr;
    QList<AppIconButton *> m_buttons;
};

}
