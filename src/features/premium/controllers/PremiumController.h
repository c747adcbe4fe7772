#pragma once

#include "base/ChangeNotifier.h"
#include "features/premium/data/Plan.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

namespace zel {

class AuthRepository;
struct PendingIntent;
struct Session;

enum class PremiumCta { manage, signInToStartTrial, startTrial, upgrade };

// The membership as the paywall shows it. Premium is read from the session the auth
// repository holds, which only the service's answers change; only the sample
// catalogue's made-up account, which has no service, is given its trial or membership
// here.
class PremiumController final : public ChangeNotifier {
    Q_OBJECT
public:
    static inline const QString trialAlreadyUsedKey = QStringLiteral("premium.trial.alreadyUsed");
    static inline const QString trialAlreadyPremiumKey = QStringLiteral("premium.trial.alreadyPremium");
    static inline const QString actionFailedKey = QStringLiteral("premium.action.failed");

    // Starts loading the plans at once.
    PremiumController(AuthRepository &auth, PendingIntent &intent, QObject *parent = nullptr);

    const QList<Plan> &plans() const { return m_plans; }
    bool plansLoading() const { return m_plansLoading; }
    const std::optional<QString> &plansError() const { return m_plansError; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &errorKey() const { return m_errorKey; }
    int revision() const { return m_revision; }

    bool isSignedIn() const;
    bool hasPremium() const;
    bool onTrial() const;
    std::optional<QDateTime> premiumExpiry() const;
    std::optional<QDateTime> trialEnd() const;
    bool trialEligible() const;
    PremiumCta cta() const;

    // True when the account holds premium afterwards. Without a session: false at once.
    QCoro::Task<bool> startTrial();
    QCoro::Task<bool> upgrade();
    // The sign-in flow opens "/premium" once it succeeds.
    void queueSignInIntent();
    // Loads the plan list again (the paywall's Retry).
    QCoro::Task<void> reloadPlans();

private:
    QCoro::Task<bool> runAction(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> trialAction();
    QCoro::Task<void> upgradeAction();
    void replaceSession(const Session &session);
    static constexpr int sampleTrialDays = 90;
    void grantSampleMembership(const std::function<Session(const Session &)> &change);

    AuthRepository &m_auth;
    PendingIntent &m_intent;
    QList<Plan> m_plans;
    bool m_plansLoading = true;
    std::optional<QString> m_plansError;
    bool m_busy = false;
    std::optional<QString> m_errorKey;
    int m_revision = 0;
};

// The process's controller, made on first use over the app's auth repository.
PremiumController &demoPremiumController();
// Tests install their own; nullptr drops it, so the next use builds a fresh one.
void setDemoPremiumController(PremiumController *controller);

}
