/*
 * Times a launch from markLaunch to the frame after markFirstContent and hands over one sample.
 * Between the two, evaluateLocation follows the router and rules the launch out once it is
 * anywhere but home; the completed and disqualified flags are final, so the first to be set
 * decides. A sample that is ready before a logger is attached waits in m_pending.
 */
#include "AppReadyTracker.h"

#include "base/Clock.h"
#include "base/ProcessServices.h"
#include "core/focus/FrameScheduler.h"
#include "core/storage/KeyValueStore.h"
#include "core/version/PackageInfo.h"
#include "PerfMark.h"
#include "platform/router/Router.h"

namespace zel {
namespace {

const QString kAppReadyBuildKey = QStringLiteral("perf.app_ready_build");

}

QString AppReadySample::toString() const
{
    return QStringLiteral("AppReadySample(%1 ms, cold: %2)")
        .arg(elapsed.count())
        .arg(cold ? QStringLiteral("true") : QStringLiteral("false"));
}

// Just the last build is kept: with "1.4.0+27" stored, build "1.4.0+28" answers true once and
// replaces it, and going back to 27 answers true again.
bool firstLaunchOfBuild(KeyValueStore &preferences, const std::optional<QString> &buildId)
{
    const QString build = buildId.value_or(appPackageInfo().version + QLatin1Char('+') + appPackageInfo().buildNumber);
    if (preferences.getString(kAppReadyBuildKey) == build)
        return false;
    preferences.setString(kAppReadyBuildKey, build);
    return true;
}

AppReadyTracker::AppReadyTracker(std::function<KeyValueStore &()> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
}

void AppReadyTracker::markLaunch()
{
    if (m_launchedAt)
        return;
    m_launchedAt = appClock().now();
    perfMark(QStringLiteral("app_launch"));
}

void AppReadyTracker::markSplashEnd()
{
    if (std::exchange(m_splashEnded, true))
        return;
    perfMark(QStringLiteral("splash_end"));
}

void AppReadyTracker::markFeedResponse()
{
    if (std::exchange(m_feedResponded, true))
        return;
    perfMark(QStringLiteral("feed_response"));
}

void AppReadyTracker::watchLocation(Router &router, std::function<QString()> location)
{
    stopWatching();
    if (m_completed || m_disqualified)
        return;
    m_location = std::move(location);
    m_watch = connect(&router, &Router::changed, this, &AppReadyTracker::evaluateLocation);
    // The router may already be off home and send no further change, so the present location is
    // checked at once.
    evaluateLocation();
}

void AppReadyTracker::stopWatching()
{
    disconnect(m_watch);
    m_location = nullptr;
}

void AppReadyTracker::evaluateLocation()
{
    const QString location = m_location ? m_location() : QString();
    // Home keeps the watch going: leaving it before the content is shown disqualifies.
    if (location.isEmpty() || location == QLatin1String("/"))
        return;
    m_disqualified = true;
    stopWatching();
}

void AppReadyTracker::markFirstContent()
{
    if (m_completed || m_disqualified)
        return;
    // Set before the frame is awaited, so leaving home in between no longer disqualifies the
    // launch.
    m_completed = true;
    stopWatching();
    perfMark(QStringLiteral("first_content"));
    FrameScheduler::afterNextFrame(this, [this] { complete(); });
}

void AppReadyTracker::complete()
{
    // Without a launch mark there is no start to measure from, so nothing is reported.
    if (!m_launchedAt)
        return;
    AppReadySample sample;
    sample.elapsed = std::chrono::milliseconds(m_launchedAt->msecsTo(appClock().now()));
    try {
        sample.cold = firstLaunchOfBuild(m_preferences());
    } catch (...) {
        // When the store fails, the time is still reported, as a launch that is not cold.
        sample.cold = false;
    }
    if (m_logger)
        m_logger(sample);
    else
        m_pending = sample;
}

void AppReadyTracker::attach(Logger logger)
{
    m_logger = std::move(logger);
    // The exchange empties m_pending, so a logger attached later does not get the same sample
    // again.
    if (m_logger && m_pending)
        m_logger(*std::exchange(m_pending, std::nullopt));
}

AppReadyTracker &appReadyTracker()
{
    return ProcessServices::get([] {
        return std::make_unique<AppReadyTracker>([]() -> KeyValueStore & { return appPreferences(); });
    });
}

}
