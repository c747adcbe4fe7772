#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace zel {

// A toast on screen; dismissing it early is harmless once it has gone by itself.
class ToastHandle {
public:
    virtual ~ToastHandle() = default;
    virtual void dismiss() = 0;
};

// Shows an informational toast in the window of the anchor for the given time.
using ToastPresenter =
    std::function<std::unique_ptr<ToastHandle>(QWidget *anchor, const QString &text, std::chrono::milliseconds duration)>;

// The glass kit's toast in the anchor's window.
std::unique_ptr<ToastHandle> showGlassToast(QWidget *anchor, const QString &text, std::chrono::milliseconds duration);

// The presenter the app shows its toasts with: the glass toast unless another is set
// (tests record them); an empty function restores it.
const ToastPresenter &appToastPresenter();
void setAppToastPresenter(ToastPresenter presenter);

}
