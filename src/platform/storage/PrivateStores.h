#pragma once

#include <QStringList>

namespace zel {

// What the app keeps for the user (preferences with the PIN hash, the task database with
// signed links, the queue, caches) is the user's alone: folders 0700, files 0600.
// Sets the process's file-creation mask so that everything made from now on is
// owner-only, creates the folders, and tightens what an earlier start left open in them.
void keepStoresPrivate(const QStringList &folders);

// The configuration, data and cache folders of this user.
QStringList appStoreFolders();

}
