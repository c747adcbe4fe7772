/*
 * Presents a widget as a glass dialog and returns the result of its presentation; the
 * title-and-message overload builds a GlassDialog and goes through the general one.
 */
#include "AppDialog.h"

namespace zel {

QCoro::Task<QVariant> AppDialog::show(QWidget *context, std::function<QWidget *()> buildContent, bool barrierDismissible)
{
    auto *entry = new GlassDialogEntry(buildContent(), {.barrierDismissible = barrierDismissible});
    co_return co_await GlassOverlayEntry::present(context, entry);
}

QCoro::Task<QVariant> AppDialog::show(QWidget *context, const QString &title, const QString &message,
                                      QList<GlassDialogAction> actions, bool barrierDismissible)
{
    co_return co_await show(
        context, [&] { return new GlassDialog(title, message, std::move(actions), AppDialogTokens::width); },
        barrierDismissible);
}

}
