#pragma once

#include "core/models/MediaItem.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

class AppIconButton;
class ArtworkImage;
class GlassLabel;
class MediaFocusable;

struct GlassMiniPlayerTokens {
    static constexpr QMargins padding{20, 6, 20, 2};
    static constexpr int contentStart = 8;
    static constexpr int contentEnd = 4;
    static constexpr int artworkInset = 16; // the artwork is the pill's height less this
    static constexpr int artworkGap = 12;
    static constexpr qreal titleSize = 14;
    static constexpr qreal subtitleSize = 11;
    static constexpr qreal subtitleAlpha = 0.65;
    static constexpr int buttonEnd = 4;
};

// What the shell hands the mini player on every change of the player.
struct GlassMiniPlayerInputs {
    MediaItem item;
    bool playing = false;
    // While an item is pending: the button reads "Buffering" whatever `playing` says.
    bool buffering = false;
    // Off: the close button shows only while focus is inside the pill.
    bool closeAlwaysVisible = false;
    std::optional<QMargins> padding;
    std::function<void()> onPlayPause;
    std::function<void()> onOpen;
    std::function<void()> onClose;
};

// The glass pill docked above the tab bar (or floating at the page's bottom end) while
// something is loaded or pending: artwork, title and subtitle, play/pause, and close.
// A click opens the full player; a long press asks before closing the session, the close
// button closes at once. It holds no playback state: the shell passes fresh inputs.
class GlassMiniPlayer : public QWidget {
    Q_OBJECT
public:
    explicit GlassMiniPlayer(GlassMiniPlayerInputs inputs, QWidget *parent = nullptr);
    ~GlassMiniPlayer() override;

    void setInputs(GlassMiniPlayerInputs inputs);

    // The pill: the larger of 45 and the kit's minimum tap target.
    static int pillHeightOf(const QWidget *context);
    // The pill with its default padding (a custom padding is not counted).
    static int heightOf(const QWidget *context);

    MediaFocusable *pill() const { return m_pill; }
    AppIconButton *playPauseButton() const { return m_playPause; }
    AppIconButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;

private:
    void refresh();
    void onFocusChanged(const QWidget *focus);
    void confirmClose();

    GlassMiniPlayerInputs m_inputs;
    MediaFocusable *m_pill = nullptr;
    ArtworkImage *m_artwork = nullptr;
    GlassLabel *m_title = nullptr;
    GlassLabel *m_subtitle = nullptr;
    AppIconButton *m_playPause = nullptr;
    AppIconButton *m_close = nullptr;
    bool m_focused = false;
};

}
