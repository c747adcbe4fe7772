#pragma once

#include "Profile.h"

#include <QCoroTask>
#include <QList>

namespace zel {

// The account's viewing profiles.
class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;

    // Whether this is the built-in sample list.
    virtual bool isDemo() const = 0;
    virtual QCoro::Task<QList<Profile>> list() = 0;
    virtual QCoro::Task<Profile> create(QString name, int avatarIndex, QString maturityLevel, bool isKids) = 0;
    virtual QCoro::Task<Profile> update(QString id, QString name, int avatarIndex, QString maturityLevel, bool isKids) = 0;
    // "delete" is a C++ keyword.
    virtual QCoro::Task<void> deleteProfile(QString id) = 0;
};

}
