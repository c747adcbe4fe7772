#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace zel {

class ClockTimer;

struct ContentUpdatedNoticeTokens {
    static constexpr std::chrono::milliseconds toastDuration{8000};
    static constexpr std::chrono::milliseconds rearmAfter{9000};
};

// Says "Content updated" once when the sync service holds new content, and not again
// until 9 s have passed, however often the service reports in between.
class ContentUpdatedNotice : public QObject {
    Q_OBJECT
public:
    explicit ContentUpdatedNotice(std::function<void()> show, QObject *parent = nullptr);
    ~ContentUpdatedNotice() override;

    void onSyncReport(bool hasPendingContent);
    bool isShown() const { return m_shown; }

private:
    std::function<void()> m_show;
    std::unique_ptr<ClockTimer> m_rearm;
    bool m_shown = false;
};

}
