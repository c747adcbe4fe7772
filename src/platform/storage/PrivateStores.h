#pragma once

#include <QStringList>

namespace zel {

// What the app keeps for the user (preferences with the PIN hash, the task database with
// signed links, the queue, caches) is the user's alone: folders 0700, files 0600.
// Sets the process's file-creation mask so that everything made from now on is
// owner-only, creates the folders, and tightens what an earlier start left open in them.
void keepStoresPrivate(const QStringList &folders);
// The same, with what an earlier start left open tightened on a worker thread: the
// folders may hold many files (a long downloads list), and the program's first frame
// does not wait for them. What is made from now on is owner-only at once.
void keepStoresPrivateSoon(const QStringList &folders);

// The configuration, data and cache folders of this user.
QStringList appStoreFolders();

}
