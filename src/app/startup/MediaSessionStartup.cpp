/*
 * Ties the process player to an MPRIS session on the desktop's session bus. The session is built
 * on the handler, given its raise callback and registered, and only then does the handler publish
 * to it.
 */
#include "MediaSessionStartup.h"

#include "core/playback/PlaybackController.h"
#include "core/playback/session/ZelvantaAudioHandler.h"
#include "platform/instance/WindowFront.h"
#include "platform/mediasession/MprisMediaSession.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>
#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcMediaSessionStartup, "zel.mediasession")

// The desktop's player applets raise the program's main window.
void raiseMainWindowFromMediaSession()
{
    // The first main window found is raised; other top-level widgets are passed over.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<QMainWindow *>(widget)) {
            bringToFront(*window);
            return;
        }
    }
}

}

void startMediaSession()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcMediaSessionStartup) << "no session bus: the desktop media session is off";
        return;
    }
    // Both live as long as the process, like the player they mirror.
    auto handler = std::make_unique<ZelvantaAudioHandler>(demoPlayback());
    auto *session = new MprisMediaSession(
        {QString::fromUtf8(brand::kAppName), QGuiApplication::desktopFileName()}, *handler, bus, handler.get());
    session->setRaise(raiseMainWindowFromMediaSession);
    session->registerOnBus();
    // Ownership is given up only after registration, so an exception from registerOnBus still
    // destroys the handler. From here on nothing deletes it.
    handler.release()->publishTo(*session);
}

}
