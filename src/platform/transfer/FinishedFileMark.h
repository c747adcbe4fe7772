#pragma once

#include <QString>

namespace zel {

// The mark a finished download carries on the file itself (an extended attribute), set
// before it is moved into the user's shared Downloads folders. It outlives the downloads
// list and its copies, and a file the user put there never has it, so it tells the app's
// own files apart from the user's. Links are never followed. On a file system without
// extended attributes nothing is marked, and such a file is never taken for a download.
bool markFinishedDownload(const QString &path);
bool hasFinishedDownloadMark(const QString &path);

}
