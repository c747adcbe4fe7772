#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

namespace zel {

// The exit PIN's bottom sheets over the context's window.
struct ProfilePinSheet {
    // Asks for the PIN; true only when it was accepted. A running lock-out shows at
    // once. False when the context is gone, on Cancel and when dismissed.
    static QCoro::Task<bool> verify(QPointer<QWidget> context, std::optional<QString> title = std::nullopt,
                                    std::optional<QString> subtitle = std::nullopt);
    // Chooses and confirms a new PIN; true only when one was stored.
    static QCoro::Task<bool> setup(QPointer<QWidget> context);
};

}
