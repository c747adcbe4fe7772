#pragma once

#include "platform/transfer/TransferTask.h"

#include <QList>
#include <QString>
#include <functional>

namespace zel {

// The files in the downloads' own folders that no task record claims (a record lost with
// its copy leaves its file so): in the transfer folder any, in the shared folders only
// those marked as the app's finished downloads (the user's own files there are never
// taken). Each is the record that lists it again from what its folder and name tell: its
// id is the name without its extension; its kind is the category folder it lies in or, in
// the transfer folder, its extension (a video file is a film, any other a song). A whole
// file is a finished download; a partial one in the transfer folder a failed download,
// whose delete takes the partial file away. Subtitle files belong to their download and
// are left out, as are names a record cannot hold. Links are never followed, category
// folders included, and nothing is moved or written; the walk is linear in the number of
// files.
struct UnclaimedDownloadFolders {
    QString baseFolder;     // the transfer facility's base directory
    QString transferFolder; // relative to baseFolder; also the records' group
    QString sharedFolder;   // the user's shared downloads location
};

QList<TaskRecord> unclaimedDownloadFiles(const UnclaimedDownloadFolders &folders,
                                         const std::function<bool(const QString &path)> &isClaimed);

}
