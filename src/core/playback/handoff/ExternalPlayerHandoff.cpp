/*
 * Turns an item id into a running external player in two steps: mintUrl() posts to the service for
 * an address, and openInExternalPlayer() passes that address to the dispatcher of the chosen
 * player. A step that cannot go on ends in an outcome, and the later step is then skipped. The
 * process-wide instance at the end wires in the real launcher, link port and API client, unless an
 * override is set.
 */
#include "ExternalPlayerHandoff.h"

#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/network/ApiException.h"
#include "core/network/PathSegment.h"
#include "core/platform/ExternalLinkPort.h"
#include "core/platform/ProgramLauncher.h"
#include "core/utils/UncaughtErrors.h"

#include <QJsonObject>

namespace zel {
namespace {

// Not owned: whoever sets it keeps the object alive until the override is replaced or cleared.
ExternalPlayerHandoff *g_handoffOverride = nullptr;

// Gives nothing for a refusal it does not know, which mintUrl() then rethrows. The age case needs
// status 403 as well as its code; the other two go by the code alone.
std::optional<ExternalHandoffOutcome> handoffRefusalOutcome(const ApiException &refusal)
{
    if (refusal.code() == QLatin1String("PREMIUM_REQUIRED"))
        return ExternalHandoffOutcome::premiumRequired;
    if (refusal.code() == QLatin1String("STREAM_LIMIT_EXCEEDED"))
        return ExternalHandoffOutcome::streamLimitExceeded;
    if (refusal.statusCode() == 403 && refusal.code() == QLatin1String("AGE_RESTRICTED"))
        return ExternalHandoffOutcome::ageRestricted;
    return std::nullopt;
}

// Drops the outcome, so that only an exception is left to report. The id is taken by value because
// the coroutine may still run after the banner's action is gone.
QCoro::Task<void> runHandoffAction(ExternalPlayerHandoff &handoff, QString itemId)
{
    QCoro::Task<ExternalHandoffOutcome> open = handoff.openInExternalPlayer(std::move(itemId));
    co_await std::move(open);
}

}

ExternalPlayerHandoff::ExternalPlayerHandoff(PlaybackServiceHooks service, IoVlcDispatcher vlc,
                                             ExternalPlayerAppDispatcher apps, ApiProvider api)
    : m_service(std::move(service)), m_vlc(std::move(vlc)), m_apps(std::move(apps)), m_api(std::move(api))
{
}

bool ExternalPlayerHandoff::isAvailable() const
{
    // The hook is tested before it is called, since calling an empty std::function throws. With
    // default hooks the answer is therefore false until setPlaybackService() supplies one.
    return m_vlc.isSupported() && m_service.available && m_service.available();
}

std::optional<ExternalPlayerAction> ExternalPlayerHandoff::bannerActionFor(const QString &itemId)
{
    if (!isAvailable())
        return std::nullopt;
    // The action keeps a plain pointer to this object, which must outlive it. Availability may
    // have changed by the time the button is pressed; mintUrl() checks it again.
    return ExternalPlayerAction{[this, itemId] {
        startReportingFailure(runHandoffAction(*this, itemId), QStringLiteral("external player hand-off"));
    }};
}

QCoro::Task<ExternalHandoffOutcome> ExternalPlayerHandoff::openInExternalPlayer(QString itemId, ExternalPlayerApp app)
{
    QCoro::Task<ExternalMintResult> mint = mintUrl(std::move(itemId));
    const ExternalMintResult minted = co_await std::move(mint);
    // This must come before the address is used: when an outcome is set, url is empty.
    if (minted.outcome)
        co_return *minted.outcome;
    QCoro::Task<ExternalHandoffOutcome> dispatch =
        app == ExternalPlayerApp::vlc ? dispatchMinted(*minted.url) : m_apps.dispatch(app, *minted.url);
    co_return co_await std::move(dispatch);
}

QCoro::Task<ExternalMintResult> ExternalPlayerHandoff::mintUrl(QString itemId)
{
    // The service is checked ahead of the platform, so mintFailed wins when both are missing.
    if (!m_service.available || !m_service.available())
        co_return ExternalMintResult{std::nullopt, ExternalHandoffOutcome::mintFailed};
    if (!m_vlc.isSupported())
        co_return ExternalMintResult{std::nullopt, ExternalHandoffOutcome::unsupportedPlatform};
    QJsonObject answer;
    std::optional<ExternalHandoffOutcome> refused;
    try {
        QCoro::Task<QJsonObject> request = m_api().post(
            QStringLiteral("/media/") + pathSegment(itemId) + QStringLiteral("/external-playback-url"), std::nullopt,
            true);
        answer = co_await std::move(request);
    } catch (const ApiException &refusal) {
        refused = handoffRefusalOutcome(refusal);
        // The rethrow leaves the coroutine: the std::exception handler next to this one does not
        // catch it.
        if (!refused)
            throw;
    } catch (const std::exception &) {
        refused = ExternalHandoffOutcome::mintFailed;
    }
    if (refused) {
        if (*refused == ExternalHandoffOutcome::ageRestricted && m_service.onAgeRestricted)
            m_service.onAgeRestricted();
        co_return ExternalMintResult{std::nullopt, refused};
    }
    // A missing or non-text "url" gives an empty string and so an invalid address. Strict mode
    // also rejects a malformed one, such as a path with a raw space, instead of repairing it; both
    // end as mintFailed.
    const QUrl url(answer.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (!isHandOffUrl(url))
        co_return ExternalMintResult{std::nullopt, ExternalHandoffOutcome::mintFailed};
    co_return ExternalMintResult{url, std::nullopt};
}

QCoro::Task<ExternalHandoffOutcome> ExternalPlayerHandoff::dispatchMinted(QUrl url)
{
    QCoro::Task<ExternalHandoffOutcome> dispatch = m_vlc.dispatch(std::move(url));
    co_return co_await std::move(dispatch);
}

ExternalPlayerHandoff &externalPlayerHandoff()
{
    if (g_handoffOverride)
        return *g_handoffOverride;
    // Fetched first because IoVlcDispatcher keeps only a reference to it.
    auto &launcher = ProcessServices::get([] { return std::make_unique<DesktopProgramLauncher>(); });
    // The playback service hooks arrive with it.
    return ProcessServices::get([&launcher] {
        const ExternalUrlOpener openUrl = [](const QString &url) { return externalLinkPort().openExternal(url); };
        return std::make_unique<ExternalPlayerHandoff>(ExternalPlayerHandoff::PlaybackServiceHooks(),
                                                       IoVlcDispatcher(openUrl, launcher, {}),
                                                       ExternalPlayerAppDispatcher(openUrl),
                                                       []() -> ApiClient & { return appApiClient(); });
    });
}

void setExternalPlayerHandoff(ExternalPlayerHandoff *handoff) { g_handoffOverride = handoff; }

}
