#pragma once

class QWidget;

namespace zel {

// Creates the process's push client: tapped notifications open their page through the
// app's router and history, messages received in front show as a toast in the window.
void startPushNotifications(QWidget &window);

}
