#pragma once

#include "base/AppException.h"

namespace zel {

// The service's refusals that change what the user sees; every other failure of the
// playback service answers "no manifest" instead.

// The account already streams on as many devices as it may.
class PlaybackStreamLimitExceeded : public AppException {
public:
    PlaybackStreamLimitExceeded()
        : AppException(QStringLiteral("PlaybackStreamLimitExceeded: concurrent stream limit exceeded for this account"))
    {
    }
};

// The viewing profile may not watch the item.
class PlaybackAgeRestricted : public AppException {
public:
    PlaybackAgeRestricted()
        : AppException(QStringLiteral("PlaybackAgeRestricted: not available for the viewing profile"))
    {
    }
};

// The account no longer holds the premium the item needs: the service said so.
class PlaybackPremiumRequired : public AppException {
public:
    PlaybackPremiumRequired()
        : AppException(QStringLiteral("PlaybackPremiumRequired: the account's premium has ended"))
    {
    }
};

// An address for another player needs a subscription.
class ExternalPlaybackPremiumRequired : public AppException {
public:
    ExternalPlaybackPremiumRequired()
        : AppException(QStringLiteral(
              "ExternalPlaybackPremiumRequired: premium subscription required for external playback of this title"))
    {
    }
};

}
