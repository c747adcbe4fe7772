/*
 * Answers profile requests from the demo repository, with a switch that makes listing fail.
 */
#pragma once

#include "base/AppException.h"
#include "features/auth/data/DemoProfileRepository.h"
#include "features/auth/data/ProfileRepository.h"

namespace zel::test {

// A profile list whose answer the test decides: the sample list, or a failure.
class ScriptedProfiles final : public ProfileRepository {
public:
    bool failing = false;
    DemoProfileRepository sample;

    bool isDemo() const override { return true; }
    QCoro::Task<QList<Profile>> list() override
    {
        // Checked at each call, so a test can flip the switch between two listings. The exception
        // is raised inside the coroutine and reaches the caller when it awaits the task.
        if (failing)
            throw FormatException(QStringLiteral("profiles unavailable"));
        co_return co_await sample.list();
    }
    // Changes go straight to the sample repository, whatever the switch says.
    QCoro::Task<Profile> create(QString n, int a, QString l, bool k) override { return sample.create(n, a, l, k); }
    QCoro::Task<Profile> update(QString i, QString n, int a, QString l, bool k) override { return sample.update(i, n, a, l, k); }
    QCoro::Task<void> deleteProfile(QString id) override { return sample.deleteProfile(id); }
};

}
