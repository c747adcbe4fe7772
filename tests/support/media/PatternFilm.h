#pragma once

#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/video/VideoPicture.h"
#include "RunTask.h"

#include <QScreen>
#include <QTest>
#include <chrono>

// A film of the ffmpeg-made pattern (red on the left, blue on the right) played by the
// real engine and shown in the full player.
namespace zel::test {

// libmpv plays in real time, which a busy machine may let fall far behind: a wait on the
// player's reports only ends a hang.
constexpr int kPlayerWaitMs = 30'000;

inline bool nearColour(QRgb pixel, QColor wanted)
{
    return std::abs(qRed(pixel) - wanted.red()) < 40 && std::abs(qGreen(pixel) - wanted.green()) < 40
           && std::abs(qBlue(pixel) - wanted.blue()) < 40;
}

// Red at a quarter of the width, blue at three quarters, both at half height.
inline bool holdsThePattern(const QImage &frame)
{
    if (frame.isNull())
        return false;
    const int y = frame.height() / 2;
    return nearColour(frame.pixel(frame.width() / 4, y), Qt::red) && nearColour(frame.pixel(frame.width() * 3 / 4, y), Qt::blue);
}

// What the picture drew into its own buffer.
inline bool showsThePattern(VideoPicture *view) { return holdsThePattern(view->grabFrame()); }

// What the display shows of the picture's area: the window as put together, the picture
// and the widgets over it.
inline bool displayShowsThePattern(QWidget *view)
{
    QWidget *window = view->window();
    const QPoint at = view->mapTo(window, QPoint());
    return holdsThePattern(window->screen()->grabWindow(window->winId(), at.x(), at.y(), view->width(), view->height()).toImage());
}

// A movie of the pattern file, played from its video stream.
inline MediaItem patternMovie(const QString &id, const QString &title, const QString &file)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = title,
        .kind = MediaKind::movie,
        .source = MediaSource(std::nullopt, QUrl::fromLocalFile(file), std::chrono::seconds(60)),
    });
}

// Plays the item past its first 200 ms, then opens the full player over it at 640×360.
// Null when either does not happen in time.
inline PlayerOverlay *playAndOpenOverlay(PlaybackController *controller, PlayerOverlayController &overlayController,
                                  const MediaItem &item)
{
    const PlayRequest request = controller->beginPlayRequest(item);
    runTask(controller->playAll({item}, request));
    if (!QTest::qWaitFor([&] { return controller->isPlaying() && controller->position() > std::chrono::milliseconds(200); }, kPlayerWaitMs))
        return nullptr;
    runTask(overlayController.open());
    auto *overlay = new PlayerOverlay(controller, &overlayController);
    overlay->resize(640, 360);
    overlay->show();
    if (!QTest::qWaitForWindowExposed(overlay)) {
        delete overlay;
        return nullptr;
    }
    return overlay;
}

}
