#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QList>
#include <functional>

namespace zel {

class DetailRepository;

// Loads an audio item's related and fans-also-like rails side by side, handing each to
// its setter as it arrives (the repository gives empty lists on failure).
QCoro::Task<void> loadAudioRails(const DetailRepository &repository, MediaItem item,
                                 std::function<void(QList<MediaItem>)> setRelated,
                                 std::function<void(QList<MediaItem>)> setFansAlsoLike);

}
