#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace zel {

// "After the next frame": focus placement waits for widgets to be laid out and shown,
// the way a renderer runs post-frame callbacks. A frame is one tick of the app clock's
// frame interval; before the callbacks run, pending layouts are applied.
namespace FrameScheduler {

constexpr std::chrono::milliseconds frameInterval{16};

// Runs the callback after the next frame unless the context is gone by then.
void afterNextFrame(QObject *context, std::function<void()> callback);

}

}
