#pragma once

#include "DownloadItem.h"

#include <functional>
#include <optional>

namespace zel {

// How the store's coordinators reach its items: look one up, put one (without
// publishing), publish the list.
struct DownloadStoreAccess {
    std::function<std::optional<DownloadItem>(const QString &id)> lookup;
    std::function<void(const DownloadItem &item)> put;
    std::function<void()> publish;
};

}
