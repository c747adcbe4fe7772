#pragma once

namespace zel {

// Full screen for the video surface. The player offers full screen when a port exists;
// the desktop window manager does the rest.
class FullscreenPort {
public:
    virtual ~FullscreenPort() = default;
};

class NativeFullscreenPort final : public FullscreenPort {};

// The process port, or none where full screen is not offered.
FullscreenPort *fullscreenPort();

}
