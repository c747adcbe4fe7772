#pragma once

#include "core/models/MediaItem.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zel {

// Which catalogue the process shows: the service's, or the built-in sample catalogue when
// it runs without a service. A service session never shows, plays or asks the service
// about a sample item, so every fallback onto the sample catalogue goes through the two
// lookups below. Chosen once at start-up, before the player is first used; a service
// session unless start-up says otherwise.
enum class CatalogueMode { service, sample };

CatalogueMode catalogueMode();
void setCatalogueMode(CatalogueMode mode);
bool runsOnSampleCatalogue();

// The sample catalogue by id in sample mode; empty in a service session.
const QHash<QString, MediaItem> &sampleFallbackById();
// Every sample item (allCatalogItems) in sample mode; empty in a service session.
const QList<MediaItem> &sampleFallbackItems();

}
