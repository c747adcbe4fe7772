#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace zel::test {

// A first launch's home: no settings, no stored session, no cached configuration. HOME
// and the XDG folders point into a fresh temporary folder for the life of the object.
struct FirstLaunchHome {
    QTemporaryDir dir;

    FirstLaunchHome()
    {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    }
    bool isValid() const { return dir.isValid(); }
};

}
