#pragma once

#include <QWidget>
#include <exception>
#include <functional>

namespace zel {

struct ExploreErrorViewTokens {
    static constexpr int padding = 48;
    static constexpr int retryMinWidth = 120;
};

// A failed result load with nothing to show: an error icon, "Something went wrong",
// a hint to check the connection (only when the connection failed) and a retry button.
class ExploreErrorView : public QWidget {
    Q_OBJECT
public:
    ExploreErrorView(const std::exception_ptr &failure, std::function<void()> onRetry, QWidget *parent = nullptr);
};

}
