#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace zel {

enum class ExternalPlayerApp { vlc, mxPlayer, kmPlayer };

// The Android application id of each player.
QString externalPlayerApplicationId(ExternalPlayerApp app);
// The app-store listing of the player, where it can be installed.
QUrl playStoreUri(ExternalPlayerApp app);
// Where VLC for the desktop is downloaded.
QUrl vlcDownloadPageUri();

enum class ExternalHandoffOutcome {
    launchedVlc,
    openedFallback,
    launchedExternalApp,
    mintFailed,
    premiumRequired,
    streamLimitExceeded,
    ageRestricted,
    unsupportedPlatform,
};

// A minted address, or the outcome that ends the hand-off instead: exactly one is set.
struct ExternalMintResult {
    std::optional<QUrl> url;
    std::optional<ExternalHandoffOutcome> outcome;
};

// Opens a web page in the browser; answers whether it was handed over.
using ExternalUrlOpener = std::function<QCoro::Task<bool>(const QString &url)>;

// What the player's banners render as a button.
struct ExternalPlayerAction {
    std::function<void()> invoke;
};

// Whether an address may be handed to another program: absolute https with a host.
// Such an address never starts with "-", so it cannot pass for an option.
bool isHandOffUrl(const QUrl &url);

}
