/*
 * Holds a fixed list of sample profiles, built on first use and kept for the process, and finds
 * one by exact id with a linear scan.
 */
#include "DemoProfile.h"

namespace zel {

const QList<DemoProfile> &demoProfiles()
{
    static const QList<DemoProfile> profiles{
        {QStringLiteral("p1"), QStringLiteral("Sara")},
        {QStringLiteral("p2"), QStringLiteral("Arman")},
        {QStringLiteral("p3"), QStringLiteral("Kids")},
    };
    return profiles;
}

std::optional<DemoProfile> demoProfileById(const QString &id)
{
    for (const DemoProfile &profile : demoProfiles()) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

}
