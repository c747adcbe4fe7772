#pragma once

#include "core/navigation/HistoryService.h"

#include <QPointer>

namespace zel {

class SystemBackInput;

// Handles the back requests that no page or shell took (on pages outside the shell):
// back in the history, else up to the parent page. At the top it leaves the request
// unhandled.
class SystemBackFallbackObserver {
public:
    explicit SystemBackFallbackObserver(HistoryService &history = appHistory()) : m_history(history) {}
    ~SystemBackFallbackObserver() { detach(); }

    // Both are idempotent.
    void attach(SystemBackInput &input);
    void detach();

    bool handlePopRoute();

private:
    HistoryService &m_history;
    QPointer<SystemBackInput> m_input;
};

}
