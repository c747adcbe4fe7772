/*
 * Sends toasts through one replaceable presenter kept in the process services, created with the
 * glass toast as its default.
 */
#include "Toast.h"

#include "base/ProcessServices.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QPointer>

namespace zel {
namespace {

class GlassToastHandle final : public ToastHandle {
public:
    explicit GlassToastHandle(QPointer<GlassToast> toast) : m_toast(std::move(toast)) {}
    void dismiss() override
    {
        if (m_toast)
            m_toast->dismiss();
    }

private:
    // Becomes null once the toast is deleted, which makes a late dismiss do nothing. Dropping the
    // handle does not dismiss the toast.
    QPointer<GlassToast> m_toast;
};

ToastPresenter &presenter()
{
    return ProcessServices::get([] { return std::make_unique<ToastPresenter>(showGlassToast); });
}

}

std::unique_ptr<ToastHandle> showGlassToast(QWidget *anchor, const QString &text, std::chrono::milliseconds duration)
{
    return std::make_unique<GlassToastHandle>(GlassToast::show(anchor, text, {.duration = duration}));
}

const ToastPresenter &appToastPresenter() { return presenter(); }

void setAppToastPresenter(ToastPresenter replacement)
{
    // Calling an empty std::function throws, so the default takes its place.
    presenter() = replacement ? std::move(replacement) : showGlassToast;
}

}
