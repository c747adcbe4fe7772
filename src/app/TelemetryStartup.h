#pragma once

#include <QCoroTask>
#include <functional>

namespace zel {

class KeyValueStore;
class SettingsService;
struct AnalyticsIdentityFacts;

// Creates the analytics service and the crash reporter from the stored opt-in, hands
// them the buffered start-up events and errors, and from then on passes every change of
// the opt-in setting to both. The opt-in listener is installed here, before any later
// start-up step can fail, so that a user's opt-out always reaches them.
QCoro::Task<void> startTelemetry(SettingsService &settings, KeyValueStore &preferences);

// Where the analytics identity comes from: by default a guest in the current language.
// The auth layer installs the source that knows the session and the active profile.
using AnalyticsIdentityFactsSource = std::function<AnalyticsIdentityFacts()>;
void setAnalyticsIdentityFactsSource(AnalyticsIdentityFactsSource source);
// Sends the identity's changes to analytics; run it on every auth event, profile
// change and settings change.
void syncAnalyticsIdentity();

}
