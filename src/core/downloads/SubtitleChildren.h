#pragma once

#include "DownloadEngine.h"
#include "DownloadStoreAccess.h"

#include <QHash>
#include <QList>

namespace zel {

struct SubtitleTrack {
    QString url;
    QString format;   // "vtt", "srt", ...
    QString language; // language code

    bool operator==(const SubtitleTrack &) const = default;
};

struct SubtitleBundle {
    QList<SubtitleTrack> tracks;
    QHash<QString, QString> childIds; // language → child id
};

struct SubtitleBundler {
    // One track per language, WebVTT preferred; the child id is
    // "<parent id>.<language>.<format>" with language and format made safe as names.
    static SubtitleBundle plan(const QList<SubtitleTrack> &tracks, const QString &parentId);
};

// The subtitle files fetched next to a video download: separate transfer tasks without
// metadata, whose completion adds the file to the parent's subtitle paths.
class SubtitleChildCoordinator {
public:
    SubtitleChildCoordinator(DownloadStoreAccess access, DownloadEngine &engine);

    void enqueueChildren(const DownloadItem &item, const QList<SubtitleTrack> &tracks,
                         const std::optional<QString> &batchKey, bool requiresWiFi);
    // True when the event belongs to a subtitle file (and is consumed).
    bool handleStatus(const QString &taskId, EngineTaskStatus status, const std::optional<QString> &filePath);
    void removeChildrenOf(const DownloadItem &item);
    void registerRestored(const QList<RestoredSubtitleChild> &children);

private:
    struct Child {
        QString parentId;
        QString language;
        QString filename;
    };

    DownloadStoreAccess m_access;
    DownloadEngine &m_engine;
    QHash<QString, Child> m_children;
};

}
