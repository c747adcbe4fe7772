/*
 * Keeps the process-wide "onboarding done" flag and its stored copy in step. Loading turns the
 * stored value into the shared notifier's value, and completing sets the notifier first and the
 * store second. Storage exceptions derived from std::exception are logged and do not reach the
 * caller.
 */
#include "OnboardingState.h"

#include "base/ProcessServices.h"
#include "core/storage/KeyValueStore.h"

#include <QDebug>
#include <exception>

namespace zel {
namespace {

const QString kOnboardingCompletedKey = QStringLiteral("onboarding.completed");

}

ValueNotifier<bool> &onboardingCompleted()
{
    return ProcessServices::get([] { return std::make_unique<ValueNotifier<bool>>(false); });
}

void loadOnboardingState(KeyValueStore &preferences)
{
    std::optional<QJsonValue> stored;
    QString failure;
    try {
        stored = preferences.value(kOnboardingCompletedKey);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // A value of another type joins the path of a failed read instead of being converted by
    // toBool, which would give false and start the introduction again.
    if (stored && !stored->isBool())
        failure = QStringLiteral("the stored flag is not a boolean");
    if (!failure.isEmpty()) {
        qDebug().noquote() << "onboarding flag read failed, treating as completed:" << failure;
        onboardingCompleted().setValue(true);
        return;
    }
    // An absent key leaves stored empty and gives false; otherwise the stored boolean decides.
    onboardingCompleted().setValue(stored && stored->toBool());
}

void completeOnboarding(KeyValueStore &preferences)
{
    // Set before the write, so a throwing store cannot hold the user in the introduction during
    // this run.
    onboardingCompleted().setValue(true);
    try {
        preferences.setBool(kOnboardingCompletedKey, true);
    } catch (const std::exception &failure) {
        qDebug().noquote() << "onboarding flag persist failed:" << failure.what();
    }
}

}
