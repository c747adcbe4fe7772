#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// How a gated play starts: at an index of its list, or with the list still to fetch.
struct GatedPlayOptions {
    int startIndex = 0;
    // Where to start the first item (a resume position).
    std::optional<std::chrono::microseconds> startAt;
    bool shuffle = false;
    // Shown before play (the title's content advisories).
    QStringList advisories;
    // Ask built-in player or another one whatever the setting says (a long press).
    bool forcePlayMethodChoice = false;
    bool isTrailer = false;
    // Titles whose list is fetched first (an album's tracks, a series' first season):
    // the player opens on `firstItem` at once, then the fetched list plays; an empty or
    // failed fetch closes it again with "no playable stream".
    std::function<QCoro::Task<QList<MediaItem>>()> fetchList;
};

// The gated entry to playback: checks the active profile's maturity and the player
// choice, then plays the items. Start-up installs it; until then nothing can play and a
// request only leaves a debug line.
using GatedPlayEntry =
    std::function<void(QWidget *context, const QList<MediaItem> &items, const GatedPlayOptions &options)>;
void setGatedPlayEntry(GatedPlayEntry entry);  // an empty function restores the default
// Plays through the installed entry. With `fetchList` set, `items` holds the one title
// the list belongs to.
void playThroughGatedEntry(QWidget *context, const QList<MediaItem> &items, const GatedPlayOptions &options = {});

// The detail page of a catalogue item ("/track/", "/album/", ... followed by the id).
QString mediaDetailLocationFor(MediaKind kind, const QString &id);
QString mediaDetailLocation(const MediaItem &item);

// The one way a tapped item opens: a podcast episode plays (through the gated entry),
// anything else opens its detail page with the router around the context (the app's
// history's router when there is none). The item is registered first unless the
// registry already knows its id.
void openMediaItem(QWidget *context, const MediaItem &item);

}
