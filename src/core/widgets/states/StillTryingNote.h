#pragma once

#include <QWidget>
#include <chrono>
#include <functional>

namespace zel {

// A line under a loading state that says the app is still trying, with a Retry: a
// service that does not answer is told, not left as a silent spinner. It stays hidden
// until `after` has passed (the time a page's first request is given, so that it shows
// once that request has run out), then shows itself.
class StillTryingNote : public QWidget {
    Q_OBJECT
public:
    StillTryingNote(const QString &text, std::function<void()> onRetry, std::chrono::milliseconds after,
                    QWidget *parent = nullptr);
};

}
