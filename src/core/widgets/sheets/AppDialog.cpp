#include "AppDialog.h"

#include "core/focus/FocusFrameOverlay.h"
#include "core/navigation/DismissOnRouteChange.h"
#include "platform/router/RouterView.h"

namespace zel {

QCoro::Task<QVariant> AppDialog::show(QWidget *context, std::function<QWidget *()> buildContent, bool barrierDismissible)
{
    QWidget *content = buildContent();
    // The actions wear the app's focus frame, as every other control does.
    if (auto *dialog = qobject_cast<GlassDialog *>(content)) {
        for (QAbstractButton *action : dialog->actionButtons())
            FocusFrameOverlay::track(action, AppDialogTokens::actionFrameRadius);
    }
    auto *entry = new GlassDialogEntry(content, {.barrierDismissible = barrierDismissible});
    // A dialog belongs to its page: leaving the page closes it.
    new DismissOnRouteChange(entry, RouterView::routerOf(context), [entry] { entry->close(); });
    co_return co_await GlassOverlayEntry::present(context, entry);
}

QCoro::Task<QVariant> AppDialog::show(QWidget *context, const QString &title, const QString &message,
                                      QList<GlassDialogAction> actions, bool barrierDismissible)
{
    // Started in its own statement: GCC 12 destroys a lambda converted to std::function
    // twice when the conversion happens inside a co_await expression.
    auto dialog = show(
        context, [&] { return new GlassDialog(title, message, std::move(actions), AppDialogTokens::width); },
        barrierDismissible);
    co_return co_await dialog;
}

}
