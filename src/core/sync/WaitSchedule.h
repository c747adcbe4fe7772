#pragma once

#include <QJsonObject>
#include <chrono>

namespace zel {

// How long the program waits between checks and for answers: the reachability check's
// period, the time-outs of API and configuration requests, the first back-off of a
// retried request, the pause between configuration attempts and the offline hold's
// poll. Built with the shipped values; a test program that runs the whole application
// gives it shorter ones, so that the same code runs in seconds instead of minutes.
struct WaitSchedule {
    using Interval = std::chrono::milliseconds;

    WaitSchedule();

    // The shipped schedule with each entry of json ("connectivity_check_ms": 2000, …)
    // that is a whole number of milliseconds above zero; any other entry keeps its value.
    static WaitSchedule fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    Interval connectivityCheck;
    Interval requestTimeout;
    Interval firstRetryBackoff;
    Interval configRequestTimeout;
    Interval configAttemptPause;
    Interval offlineHoldPoll;
};

// The schedule in force: the shipped one until setWaitSchedule replaces it (a whole-app
// test program before start-up, a test around its cases). Read where each wait starts,
// so a change applies from the next wait on.
const WaitSchedule &waitSchedule();
void setWaitSchedule(const WaitSchedule &schedule);

}
