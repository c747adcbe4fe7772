/*
 * Keeps the process-wide mode and opens the sample lookups only while it is sample.
 */
#include "CatalogueMode.h"

#include "DemoCatalog.h"

namespace zel {
namespace {

CatalogueMode g_catalogueMode = CatalogueMode::service;

}

CatalogueMode catalogueMode() { return g_catalogueMode; }

void setCatalogueMode(CatalogueMode mode) { g_catalogueMode = mode; }

bool runsOnSampleCatalogue() { return g_catalogueMode == CatalogueMode::sample; }

const QHash<QString, MediaItem> &sampleFallbackById()
{
    // A static empty hash gives the returned reference something lasting to point to.
    static const QHash<QString, MediaItem> none;
    return runsOnSampleCatalogue() ? demoCatalogById() : none;
}

const QList<MediaItem> &sampleFallbackItems()
{
    static const QList<MediaItem> none;
    return runsOnSampleCatalogue() ? allCatalogItems() : none;
}

}
