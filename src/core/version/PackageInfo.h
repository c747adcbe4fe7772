#pragma once

#include <QString>

namespace zel {

// The running application's version and build number, fixed at build time.
struct PackageInfo {
    QString version;     // the project version, "major.minor.patch"
    QString buildNumber;
};

const PackageInfo &appPackageInfo();

}
