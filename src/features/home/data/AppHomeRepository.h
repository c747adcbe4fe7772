#pragma once

#include <QUrl>
#include <optional>

namespace zel {

class DemoCatalogRepository;

// The process's home repository: empty until start-up installs the service's one.
DemoCatalogRepository *appHomeRepository();
// The installed repository, else the built-in catalogue's.
DemoCatalogRepository &homeRepositoryOrBuiltIn();
// Start-up, once: the service's repository over appApiClient().
void initAppHomeRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppHomeRepository(DemoCatalogRepository *repository);

// Warms the feed of the service's repository, or of the built-in one without a service,
// so that Home has it when the splash ends; its result and failure are not waited for.
void prefetchHomeFeed();
// Whether the app opens on home: no location does not, an empty path or "/" does.
bool isHomeLocation(const std::optional<QUrl> &location);

}
