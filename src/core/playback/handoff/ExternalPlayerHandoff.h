#pragma once

#include "ExternalHandoffTypes.h"
#include "ExternalPlayerAppDispatcher.h"
#include "VlcDispatcher.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// Plays a movie or an episode in another player: asks the service for an address
// meant for external use (minting), then starts the player with it. The built-in
// player is left as it is.
class ExternalPlayerHandoff {
public:
    // What the hand-off needs of the playback service, which is wired later in
    // start-up: whether it exists yet, and its reaction to an age-restricted title.
    struct PlaybackServiceHooks {
        std::function<bool()> available;
        std::function<void()> onAgeRestricted;
    };
    using ApiProvider = std::function<ApiClient &()>;

    ExternalPlayerHandoff(PlaybackServiceHooks service, IoVlcDispatcher vlc, ExternalPlayerAppDispatcher apps,
                          ApiProvider api);

    void setPlaybackService(PlaybackServiceHooks service) { m_service = std::move(service); }
    IoVlcDispatcher &vlcDispatcher() { return m_vlc; }

    bool isAvailable() const;
    // Nothing unless available; otherwise an action that opens the item in VLC.
    std::optional<ExternalPlayerAction> bannerActionFor(const QString &itemId);
    QCoro::Task<ExternalHandoffOutcome> openInExternalPlayer(QString itemId, ExternalPlayerApp app = ExternalPlayerApp::vlc);
    // The service's refusals for premium, stream limit and age become outcomes, as do
    // transport failures and answers without an https address; any other refusal of
    // the service (ApiException) reaches the caller.
    QCoro::Task<ExternalMintResult> mintUrl(QString itemId);
    QCoro::Task<ExternalHandoffOutcome> dispatchMinted(QUrl url);

private:
    PlaybackServiceHooks m_service;
    IoVlcDispatcher m_vlc;
    ExternalPlayerAppDispatcher m_apps;
    ApiProvider m_api;
};

// The process hand-off, created on first use over the process REST client, link port
// and program launcher. Tests install their own and pass nullptr to go back.
ExternalPlayerHandoff &externalPlayerHandoff();
void setExternalPlayerHandoff(ExternalPlayerHandoff *handoff);

}
