#pragma once

#include "core/widgets/pages/PageFrames.h"
#include "features/downloads/screens/DownloadsScreen.h"

#include <QWidget>

namespace zel::bench {

// The downloads page in a phone-sized window, shown, as the benches of the page time it.
struct DownloadsPageWindow {
    QWidget window;
    QWidget *frame;

    DownloadsPageWindow()
    {
        window.resize(640, 900);
        frame = new RoutePageFrame(new DownloadsScreen, &window);
        frame->resize(window.size());
        window.show();
    }
};

}
