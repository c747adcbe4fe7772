#pragma once

#include <QCoroTask>
#include <QString>

namespace zel {

class PlaybackManifest;

// Where the downloads read an item's playback manifest: the playback service of the
// process. Fails with ApiException or NetworkException when the service cannot answer.
class PlaybackManifestSource {
public:
    virtual ~PlaybackManifestSource() = default;
    virtual QCoro::Task<PlaybackManifest> manifest(QString mediaId, bool bypassCache) = 0;
};

// The process source: none until start-up installs the remote playback service's.
PlaybackManifestSource *appPlaybackManifestSource();
void setAppPlaybackManifestSource(PlaybackManifestSource *source);

}
