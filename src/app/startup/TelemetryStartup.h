#pragma once

#include <QCoroTask>
#include <functional>

namespace zel {

struct AnalyticsIdentityFacts;

// Creates the analytics service with the start-up opt-in and hands it the buffered
// start-up events and the app-ready samples.
QCoro::Task<void> startAnalytics(bool optIn);
// Creates the crash reporter with the start-up opt-in; from then on the errors nobody
// caught reach it, and it knows the current route.
void startCrashReporter(bool optIn);
// A changed opt-in setting, passed on to each service.
void setAnalyticsOptIn(bool optIn);
void setCrashReporterOptIn(bool optIn);
// Back from an opt-out: the identity is sent again in full.
void forgetAnalyticsIdentity();

// Where the analytics identity comes from: by default a guest in the current language.
// The auth layer installs the source that knows the session and the active profile.
using AnalyticsIdentityFactsSource = std::function<AnalyticsIdentityFacts()>;
void setAnalyticsIdentityFactsSource(AnalyticsIdentityFactsSource source);
// Sends the identity's changes to analytics; run it on every auth event, profile
// change and settings change.
void syncAnalyticsIdentity();

}
