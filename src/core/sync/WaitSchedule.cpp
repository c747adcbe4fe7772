/*
 * Holds the process-wide set of wait lengths and converts it to and from JSON. The constructor
 * gathers the shipped values, and fromJson starts from those and overwrites just the entries it
 * accepts. Both directions share one table of keys and members.
 */
#include "WaitSchedule.h"

#include "base/ProcessServices.h"
#include "core/bootstrap/BootstrapConfigResolver.h"
#include "core/bootstrap/ConfigFetcher.h"
#include "core/network/ApiClient.h"
#include "core/playback/OfflineStallHold.h"
#include "ProbeConnectivityPort.h"

#include <array>
#include <cmath>

namespace zel {
namespace {

// A retried request waits about this long before its first retry, twice that before the
// next.
constexpr std::chrono::milliseconds kFirstRetryBackoff{500};

using ScheduleEntry = std::pair<const char *, WaitSchedule::Interval WaitSchedule::*>;

// An interval without a row here is neither read nor written, so a new member needs its key added
// and the array size raised.
constexpr std::array<ScheduleEntry, 6> kScheduleEntries{{
    {"connectivity_check_ms", &WaitSchedule::connectivityCheck},
    {"request_timeout_ms", &WaitSchedule::requestTimeout},
    {"first_retry_backoff_ms", &WaitSchedule::firstRetryBackoff},
    {"config_request_timeout_ms", &WaitSchedule::configRequestTimeout},
    {"config_attempt_pause_ms", &WaitSchedule::configAttemptPause},
    {"offline_hold_poll_ms", &WaitSchedule::offlineHoldPoll},
}};

WaitSchedule &scheduleInForce()
{
    return ProcessServices::get([] { return std::make_unique<WaitSchedule>(); });
}

}

WaitSchedule::WaitSchedule()
    : connectivityCheck(ProbeConnectivityPort::kInterval), requestTimeout(ApiClient::kDefaultTimeout),
      firstRetryBackoff(kFirstRetryBackoff), configRequestTimeout(kConfigRequestTimeout),
      configAttemptPause(BootstrapResolverPolicy::pauseBetweenAttempts),
      offlineHoldPoll(OfflineStallHold::retryInterval)
{
}

WaitSchedule WaitSchedule::fromJson(const QJsonObject &json)
{
    WaitSchedule schedule;
    for (const auto &[key, member] : kScheduleEntries) {
        const double value = json.value(QLatin1String(key)).toDouble(-1);
        // A missing or non-numeric entry arrives as -1 and fails the lower bound. 2000 is taken, 0
        // and 1.5 are not; the upper bound is one day, 86400000 ms, which also keeps the cast
        // within range.
        if (value >= 1 && value <= 24.0 * 3600 * 1000 && value == std::floor(value))
            schedule.*member = Interval(static_cast<Interval::rep>(value));
    }
    return schedule;
}

QJsonObject WaitSchedule::toJson() const
{
    QJsonObject json;
    for (const auto &[key, member] : kScheduleEntries)
        json.insert(QLatin1String(key), static_cast<double>((this->*member).count()));
    return json;
}

const WaitSchedule &waitSchedule() { return scheduleInForce(); }

// Assigns over the object in force, so a reference obtained earlier from waitSchedule() shows the
// new values too.
void setWaitSchedule(const WaitSchedule &schedule) { scheduleInForce() = schedule; }

}
