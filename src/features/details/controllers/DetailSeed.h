#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <exception>
#include <optional>

namespace zel {

// The item the registry already holds under the id when it is of the page's kind, so a
// page can show its title and artwork while the first load runs.
std::optional<MediaItem> detailSeed(const QString &id, MediaKind kind);

// The title as its finished download keeps it, when there is one of the page's kind.
std::optional<MediaItem> downloadedSeed(const QString &id, MediaKind kind);

// After the page's load failed: the title as its finished download keeps it, so that a
// downloaded title still opens without the service and plays from its file. Rethrows
// the failure when there is no such download.
MediaItem downloadedInsteadOf(std::exception_ptr failure, const QString &id, MediaKind kind);

// A page's main load, or after its failure the title as its download keeps it.
template<typename T>
struct LoadedOrDownloaded {
    std::optional<T> loaded;
    std::optional<MediaItem> downloaded;
};

template<typename T>
QCoro::Task<LoadedOrDownloaded<T>> loadOrDownloaded(QCoro::Task<T> loading, QString id, MediaKind kind)
{
    LoadedOrDownloaded<T> result;
    std::exception_ptr failure;
    try {
        T loaded = co_await std::move(loading);
        result.loaded = std::move(loaded);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        result.downloaded = downloadedInsteadOf(failure, id, kind);
    co_return result;
}

}
