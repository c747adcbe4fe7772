#pragma once

#include <QCoroTask>

namespace zel {

class KeyValueStore;

// Clears what an earlier version kept in the preferences: its whole download list
// under "downloads.records". Never fails; a failure is printed and swallowed so that
// loading the settings goes on.
struct DownloadMigration {
    static QCoro::Task<void> run(KeyValueStore &preferences);
};

}
