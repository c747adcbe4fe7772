#pragma once

#include "core/downloads/DownloadItem.h"
#include "core/models/MediaItem.h"

#include <QHash>
#include <QString>
#include <optional>

namespace zel {

// Which downloads the active profile may see, decided once for a pass over the list.
// A download keeps no rating of its own: its title's (else its series' or album's) is
// looked up among the titles this app knows, the built-in catalogue, the items seen in
// this session and every cached detail page, whoever browsed it, since a rating belongs
// to the title and not to the viewer.
class DownloadProfileFilter {
public:
    DownloadProfileFilter();

    // The profile is known to be unrestricted: nothing needs looking up.
    bool allowsEverything() const { return m_unrestricted; }
    bool allows(const DownloadItem &item) const;

private:
    std::optional<MediaItem> knownItem(const QString &id) const;

    bool m_unrestricted = false;
    QHash<QString, MediaItem> m_cached;
};

}
