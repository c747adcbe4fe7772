#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zel {

// Where the signed configuration comes from and which keys may sign it. A released
// build always uses production(), taken from the build settings; only tests construct
// other values (loopback hosts over http, a key they generated).
struct BootstrapSettings {
    QString scheme;                           // "https"
    QStringList hosts;                        // index 0 the primary host, then the mirrors; 2 to 12 entries
    QHash<QString, QString> verificationKeys; // key id -> Base64 of a 32-byte Ed25519 public key
    QString shippedConfigPath;                // the signed default compiled into the application

    static BootstrapSettings production();
};

}
