#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zel {

// A sample viewer profile of the built-in demo data.
struct DemoProfile {
    QString id;
    QString name;

    bool operator==(const DemoProfile &) const = default;
};

const QList<DemoProfile> &demoProfiles();
std::optional<DemoProfile> demoProfileById(const QString &id);

}
