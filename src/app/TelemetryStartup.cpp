/*
 * Brings up analytics and crash reporting and keeps both in step with the settings. startTelemetry
 * waits for the consent answer, creates the services and then connects the listeners that feed
 * them. One process-wide state holds the analytics service, the identity and the source of its
 * facts. Identity updates all pass through syncAnalyticsIdentity, whether a settings change or an
 * outside caller asks for them.
 */
#include "TelemetryStartup.h"

#include "core/analytics/AnalyticsIdentity.h"
#include "core/analytics/AnalyticsScreenTracker.h"
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/GtmService.h"
#include "core/bootstrap/BootstrapEventSink.h"
#include "core/crash/CrashReporter.h"
#include "core/crash/TelemetrySessionId.h"
#include "core/network/ApiClient.h"
#include "core/perf/AppReadyTracker.h"
#include "core/platform/DiagnosticsOptIn.h"
#include "core/settings/SettingsService.h"
#include "platform/analytics/AnalyticsGateway.h"

namespace zel {
namespace {

// The identity is given the function appAnalytics and not a service, so it can exist before
// startTelemetry has created one. The settings pointer stays null until then.
struct TelemetryState {
    std::unique_ptr<AnalyticsService> analytics;
    AnalyticsIdentity identity{appAnalytics};
    AnalyticsIdentityFactsSource facts;
    SettingsService *settings = nullptr;
};

TelemetryState &telemetryState()
{
    static TelemetryState state;
    return state;
}

AnalyticsIdentityFacts guestFacts()
{
    AnalyticsIdentityFacts facts;
    if (const SettingsService *settings = telemetryState().settings)
        facts.languageCode = settings->languageCode();
    return facts;
}

// Given to the crash reporter as a function, so that route, request id and language are read when
// it is called and not frozen at start-up.
CrashReportContext crashReportContext()
{
    CrashReportContext context;
    context.routeTemplate = currentRouteTemplate().value();
    context.requestId = ApiClient::lastFailedRequestId();
    context.sessionId = telemetrySessionId();
    if (const SettingsService *settings = telemetryState().settings)
        context.locale = settings->languageCode();
    return context;
}

void followAnalyticsOptIn(SettingsService &settings)
{
    // The signal comes for other settings too, so the services may be told an unchanged opt-in
    // again. The identity is forgotten only on the step from off to on: for on, off, on that is
    // the third value. This has to happen before the sync, which then sends everything.
    QObject::connect(&settings, &ChangeNotifier::changed, &settings,
                     [&settings, lastOptIn = settings.analyticsOptIn()]() mutable {
                         const bool optIn = settings.analyticsOptIn();
                         if (AnalyticsService *analytics = appAnalytics())
                             analytics->setOptIn(optIn);
                         crashReporter().setOptIn(optIn);
                         // Back from an opt-out: the identity is sent again in full.
                         if (optIn && !lastOptIn)
                             telemetryState().identity.forget();
                         lastOptIn = optIn;
                         syncAnalyticsIdentity();
                     });
}

}

QCoro::Task<void> startTelemetry(SettingsService &settings, KeyValueStore &preferences)
{
    TelemetryState &state = telemetryState();
    // Set before the wait for consent, so an identity sync during the wait already finds the
    // language.
    state.settings = &settings;
    QCoro::Task<bool> consent = resolveDiagnosticsOptIn(SettingsService::readAnalyticsOptIn(preferences));
    const bool optIn = co_await std::move(consent);

    // The state owns the service; appAnalytics only gets its address, which stays valid because
    // the state is static.
    state.analytics = AnalyticsService::init(optIn, appAnalyticsGateway());
    setAppAnalytics(state.analytics.get());
    // The service has to be registered first, since this sink drops an event while appAnalytics()
    // is null.
    appBootstrapEventLog().attach([](const QString &name, const BootstrapEventParameters &parameters) {
        if (AnalyticsService *analytics = appAnalytics())
            analytics->logBootstrapEvent(name, parameters);
    });

    setCrashReporter(CrashReporter::init(crashReportContext, optIn));
    followAnalyticsOptIn(settings);
    GtmService::init();

    appReadyTracker().attach([](const AppReadySample &sample) {
        if (AnalyticsService *analytics = appAnalytics())
            analytics->logAppReady(sample.cold, sample.elapsed.count());
    });
    // A change to no route leaves the key as it was, so the reporter keeps the last known route.
    QObject::connect(&currentRouteTemplate(), &ChangeNotifier::changed, &currentRouteTemplate(), [] {
        if (const auto &route = currentRouteTemplate().value())
            crashReporter().setCustomKey(QStringLiteral("route"), *route);
    });
    syncAnalyticsIdentity();
}

void setAnalyticsIdentityFactsSource(AnalyticsIdentityFactsSource source)
{
    telemetryState().facts = std::move(source);
}

void syncAnalyticsIdentity()
{
    // The facts are gathered afresh on each call. Without an installed source, or after an empty
    // one was set, they are those of a guest.
    TelemetryState &state = telemetryState();
    state.identity.sync(analyticsIdentitySnapshot(state.facts ? state.facts() : guestFacts()));
}

}
