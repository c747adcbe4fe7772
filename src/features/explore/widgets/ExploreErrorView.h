#pragma once

#include <QWidget>
#include <functional>

namespace zel {

struct ExploreErrorViewTokens {
    static constexpr int padding = 48;
    static constexpr int retryMinWidth = 120;
};

// A failed result load with nothing to show: an error icon, "Something went wrong",
// a hint to check the connection and a retry button.
class ExploreErrorView : public QWidget {
    Q_OBJECT
public:
    explicit ExploreErrorView(std::function<void()> onRetry, QWidget *parent = nullptr);
};

}
