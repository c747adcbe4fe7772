#pragma once

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace zel {

class KeyValueStore;
class Router;

// One launch's time from the launch mark to the first home content on screen; cold on
// the first measured launch of the installed build.
struct AppReadySample {
    std::chrono::milliseconds elapsed{};
    bool cold = false;

    // "AppReadySample(<ms> ms, cold: <true|false>)".
    QString toString() const;
};

// Whether this is the first measured launch of the build: true once per build id, kept
// under "perf.app_ready_build". The build id defaults to version + "+" + build number.
bool firstLaunchOfBuild(KeyValueStore &preferences, const std::optional<QString> &buildId = std::nullopt);

// Measures how long a launch that opens on the home page takes until its first content
// is drawn, and reports that once through the logger start-up attaches. A launch that
// opens elsewhere, or leaves home before the content is shown, is not measured.
class AppReadyTracker : public QObject {
    Q_OBJECT
public:
    using Logger = std::function<void(const AppReadySample &)>;

    explicit AppReadyTracker(std::function<KeyValueStore &()> preferences, QObject *parent = nullptr);

    void markLaunch();
    void markSplashEnd();
    void markFeedResponse();
    // Watches where the router goes until the first content is shown.
    void watchLocation(Router &router, std::function<QString()> location);
    // The home content was built: the measurement completes after the next frame.
    void markFirstContent();
    void attach(Logger logger);

    bool completed() const { return m_completed; }
    bool disqualified() const { return m_disqualified; }

private:
    void stopWatching();
    void evaluateLocation();
    void complete();

    std::function<KeyValueStore &()> m_preferences;
    std::optional<QDateTime> m_launchedAt;
    bool m_splashEnded = false;
    bool m_feedResponded = false;
    bool m_completed = false;
    bool m_disqualified = false;
    QMetaObject::Connection m_watch;
    std::function<QString()> m_location;
    Logger m_logger;
    std::optional<AppReadySample> m_pending;
};

AppReadyTracker &appReadyTracker();

}
