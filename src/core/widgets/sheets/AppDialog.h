#pragma once

#include "platform/glass/surfaces/GlassDialog.h"

#include <QCoroTask>
#include <QVariant>
#include <functional>

namespace zel {

struct AppDialogTokens {
    static constexpr int width = 280;
    static constexpr qreal actionFrameRadius = 10;
};

// The application's dialog: the glass dialog, 280 wide, centred over a dimmed window.
// Completes with the value an action closes it with; dismissing gives an invalid value.
struct AppDialog {
    static QCoro::Task<QVariant> show(QWidget *context, std::function<QWidget *()> buildContent,
                                      bool barrierDismissible = false);
    // The common case: a title, a message and the actions.
    static QCoro::Task<QVariant> show(QWidget *context, const QString &title, const QString &message,
                                      QList<GlassDialogAction> actions, bool barrierDismissible = false);
};

}
