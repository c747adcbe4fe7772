#pragma once

#include "app/shell/Toast.h"
#include "core/navigation/HistoryService.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zel {

// Takes every back request that reaches the shell, so the app never simply closes on
// back: it goes back in the history, else up to the parent page, else it asks for a
// second back within the exit window (with a toast) before closing the application.
// While the full player is open, back requests are left to the player.
class RootBackInterceptor : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds exitWindow{2000};
        ToastPresenter showToast;           // the app's presenter when empty
        std::function<void()> closeApp;     // closes the host's window when empty
    };

    RootBackInterceptor(QWidget *host, HistoryService &history, Options options);

    // Handles one back request.
    void handleBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void disarm();

    QPointer<QWidget> m_host;
    HistoryService &m_history;
    Options m_options;
    std::optional<qint64> m_armedAtMs;
    std::unique_ptr<ToastHandle> m_toast;
};

}
