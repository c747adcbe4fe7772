#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

class DetailRepository;

// The title a link opens: its id and the type word ("track", "album", "movie",
// "series" or "artist").
struct DetailRequest {
    QString id;
    QString type;
    bool operator==(const DetailRequest &) const = default;
};

// "/album/a9" (empty segments dropped, only the path read) gives album a9; any other
// shape gives nothing. Artist ids must be slugs.
std::optional<DetailRequest> primaryDetailRequestFor(const QUrl &link);
// Starts the title's request on the service's repository so that the page finds it on
// its way; the sample repository is never prefetched. Never fails.
std::optional<DetailRequest> prefetchInitialDetail(const std::optional<QUrl> &link, const DetailRepository *repository);

}
