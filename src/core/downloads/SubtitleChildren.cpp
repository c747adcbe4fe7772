/*
 * Subtitle files of a video download run as engine tasks of their own, tied to the parent by a map
 * from child id to parent and language. Planning reduces the tracks to one per language,
 * enqueueing registers and starts them, and a completed task writes its path into the parent's
 * record. Removal works from both the map and the paths saved in the record, so it also covers
 * files the map does not know.
 */
#include "SubtitleChildren.h"

#include "base/WebUrl.h"
#include "DownloadFiles.h"

#include <QFileInfo>

namespace zel {

SubtitleBundle SubtitleBundler::plan(const QList<SubtitleTrack> &tracks, const QString &parentId)
{
    SubtitleBundle bundle;
    QHash<QString, qsizetype> byLanguage;
    for (const SubtitleTrack &track : tracks) {
        // Dots become underscores because a dot separates the parts of the child id: where
        // safeDownloadPathName changes nothing, parent "a1" with language "pt.BR" and format "vtt"
        // gives "a1.pt_BR.vtt".
        SubtitleTrack safe = track;
        // Language and format become parts of a file name: nothing that leaves the folder.
        safe.language = safeDownloadPathName(track.language).replace(QLatin1Char('.'), QLatin1Char('_'));
        safe.format = safeDownloadPathName(track.format).replace(QLatin1Char('.'), QLatin1Char('_'));
        const auto kept = byLanguage.constFind(safe.language);
        if (kept == byLanguage.constEnd()) {
            byLanguage.insert(safe.language, bundle.tracks.size());
            bundle.tracks.append(safe);
        } else if (bundle.tracks[*kept].format != QLatin1String("vtt") && safe.format == QLatin1String("vtt")) {
            // Replacing in place keeps the indexes in byLanguage valid. From "srt" then "vtt" in
            // one language the second stays; otherwise the first one wins.
            bundle.tracks[*kept] = safe;
        }
    }
    // The ids are built only now, since a replacement above may have changed a language's format.
    for (const SubtitleTrack &track : std::as_const(bundle.tracks))
        bundle.childIds.insert(track.language, parentId + QLatin1Char('.') + track.language + QLatin1Char('.') + track.format);
    return bundle;
}

SubtitleChildCoordinator::SubtitleChildCoordinator(DownloadStoreAccess access, DownloadEngine &engine)
    : m_access(std::move(access)), m_engine(engine)
{
}

void SubtitleChildCoordinator::enqueueChildren(const DownloadItem &item, const QList<SubtitleTrack> &tracks,
                                               const std::optional<QString> &batchKey, bool requiresWiFi)
{
    const SubtitleBundle bundle = SubtitleBundler::plan(tracks, item.id);
    for (const SubtitleTrack &track : bundle.tracks) {
        if (!isSecureWebUrl(QUrl(track.url)))
            continue;
        const QString childId = bundle.childIds.value(track.language);
        const QString filename = safeDownloadPathName(childId);
        // Registered before the engine gets the task, so that handleStatus knows the id from the
        // first event on.
        m_children.insert(childId, {item.id, track.language, filename});
        m_engine.enqueue({childId, track.url, filename, std::nullopt, batchKey, requiresWiFi, 5});
    }
}

bool SubtitleChildCoordinator::handleStatus(const QString &taskId, EngineTaskStatus status,
                                            const std::optional<QString> &filePath)
{
    const auto found = m_children.constFind(taskId);
    if (found == m_children.constEnd())
        return false;
    // Players open subtitle paths as they are: only an absolute path is kept.
    if (status != EngineTaskStatus::complete || !filePath || QFileInfo(*filePath).isRelative())
        return true;
    // A parent no longer in the store is skipped, yet the event still counts as consumed.
    if (auto parent = m_access.lookup(found->parentId)) {
        parent->subtitlePaths.insert(found->language, *filePath);
        m_access.put(*parent);
        m_access.publish();
    }
    return true;
}

void SubtitleChildCoordinator::removeChildrenOf(const DownloadItem &item)
{
    QStringList remembered;
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (it->parentId == item.id) {
            remembered << it.key();
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
    // The ids were taken out of the map first, so nothing iterates over m_children while the
    // engine is called.
    for (const QString &childId : std::as_const(remembered)) {
        m_engine.cancel(childId);
        m_engine.deleteFile(childId, std::nullopt);
    }
    for (const QString &path : item.subtitlePaths) {
        const QString childId = QFileInfo(path).fileName();
        // Children handled above are skipped; for the rest the file name serves as the child id,
        // and the saved path tells the engine which file to delete.
        if (!remembered.contains(childId))
            m_engine.deleteFile(childId, path);
    }
}

void SubtitleChildCoordinator::registerRestored(const QList<RestoredSubtitleChild> &children)
{
    for (const RestoredSubtitleChild &child : children) {
        // An entry already present is kept, as it may belong to a child enqueued in this run.
        if (!m_children.contains(child.childId))
            m_children.insert(child.childId, {child.parentId, child.language, child.childId});
    }
}

}
