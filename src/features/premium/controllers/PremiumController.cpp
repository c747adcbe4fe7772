/*
 * Answers the paywall's membership questions from the auth repository's current session on each
 * call, so no premium status is cached here. startTrial and upgrade share runAction, which keeps
 * the busy and error state while the action asks the subscription service and stores the returned
 * session in the auth repository. Without that service the plans are the built-in ones, and only a
 * demo account can be changed locally. The process-wide controller is either an installed one or
 * one built on first use.
 */
#include "PremiumController.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "base/ProcessServices.h"
#include "core/utils/UncaughtErrors.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/premium/data/SubscriptionRepository.h"

#include <QPointer>
#include <memory>

namespace zel {
namespace {

// Not owned, and takes precedence over g_builtPremium, which is owned here.
PremiumController *g_installedPremium = nullptr;
std::unique_ptr<PremiumController> g_builtPremium;

}

PremiumController::PremiumController(AuthRepository &auth, PendingIntent &intent, QObject *parent)
    : ChangeNotifier(parent), m_auth(auth), m_intent(intent)
{
    startReportingFailure(reloadPlans(), QStringLiteral("plan load"));
    // The getters read the session live, so a change only needs a new revision and a signal that
    // makes readers ask again.
    connect(&m_auth, &AuthRepository::authState, this, [this] {
        ++m_revision;
        emit changed();
    });
}

bool PremiumController::isSignedIn() const { return m_auth.currentSession().has_value(); }

bool PremiumController::hasPremium() const
{
    const auto &session = m_auth.currentSession();
    return session && session->premiumActive();
}

bool PremiumController::onTrial() const
{
    const auto &session = m_auth.currentSession();
    return session && session->onTrial;
}

std::optional<QDateTime> PremiumController::premiumExpiry() const
{
    const auto &session = m_auth.currentSession();
    return session ? session->premiumExpiry : std::nullopt;
}

std::optional<QDateTime> PremiumController::trialEnd() const
{
    const auto &session = m_auth.currentSession();
    return session ? session->trialEnd : std::nullopt;
}

bool PremiumController::trialEligible() const
{
    const auto &session = m_auth.currentSession();
    // A visitor without a session counts as eligible, since nothing is known of an earlier trial.
    return !session || session->trialEligible;
}

PremiumCta PremiumController::cta() const
{
    // The order decides: premium wins over everything, and eligibility counts only for a signed-in
    // account. A signed-in session without premium whose trial is used gets upgrade.
    if (hasPremium())
        return PremiumCta::manage;
    if (!isSignedIn())
        return PremiumCta::signInToStartTrial;
    return trialEligible() ? PremiumCta::startTrial : PremiumCta::upgrade;
}

void PremiumController::queueSignInIntent() { m_intent.route = QStringLiteral("/premium"); }

QCoro::Task<void> PremiumController::reloadPlans()
{
    QPointer<PremiumController> alive(this);
    m_plansLoading = true;
    m_plansError.reset();
    emit changed();
    if (SubscriptionRepository *repository = appSubscriptionRepository()) {
        try {
            auto loading = repository->plans(isSignedIn());
            QList<Plan> plans = co_await std::move(loading);
            if (!alive)
                co_return;
            m_plans = std::move(plans);
        } catch (const AppException &failure) {
            if (!alive)
                co_return;
            // m_plans is left alone, so a failed reload keeps the plans loaded before and adds the
            // error beside them.
            m_plansError = failure.text();
        }
    } else {
        m_plans = builtInPlans();
    }
    m_plansLoading = false;
    emit changed();
}

QCoro::Task<bool> PremiumController::startTrial()
{
    auto running = runAction([this] { return trialAction(); });
    co_return co_await std::move(running);
}

QCoro::Task<bool> PremiumController::upgrade()
{
    auto running = runAction([this] { return upgradeAction(); });
    co_return co_await std::move(running);
}

QCoro::Task<bool> PremiumController::runAction(std::function<QCoro::Task<void>()> action)
{
    // Returns before busy is set, so a call without a session changes nothing and emits nothing.
    if (!isSignedIn())
        co_return false;
    QPointer<PremiumController> alive(this);
    m_busy = true;
    m_errorKey.reset();
    emit changed();
    bool result = false;
    // Collected in a local because the controller may be gone when the action ends; members are
    // written only after the check below.
    std::optional<QString> errorKey;
    try {
        auto running = action();
        co_await std::move(running);
        result = true;
    } catch (const TrialException &refused) {
        errorKey = refused.reason() == TrialFailureReason::alreadyUsed ? trialAlreadyUsedKey : trialAlreadyPremiumKey;
    } catch (const AppException &) {
        errorKey = actionFailedKey;
    }
    if (!alive)
        co_return false;
    m_errorKey = errorKey;
    m_busy = false;
    emit changed();
    // An action can finish without error and still leave a session without premium; the result is
    // then false with no error key.
    co_return result && hasPremium();
}

QCoro::Task<void> PremiumController::trialAction()
{
    // Tested before eligibility, so a premium account that has also used its trial is told it is
    // already premium.
    if (hasPremium())
        throw TrialException(TrialFailureReason::alreadyPremium);
    if (!trialEligible())
        throw TrialException(TrialFailureReason::alreadyUsed);
    SubscriptionRepository *repository = appSubscriptionRepository();
    if (!repository) {
        grantSampleMembership([](const Session &session) {
            // One date serves as both premium expiry and trial end: a trial begun on 1 March ends
            // on 30 May, 90 days later.
            const QDateTime end = appClock().now().addDays(sampleTrialDays);
            return session.copyWith({.hasPremium = true, .premiumExpiry = end, .onTrial = true, .trialEnd = end,
                                     .trialEligible = false});
        });
        co_return;
    }
    auto request = repository->trial();
    replaceSession(co_await std::move(request));
}

QCoro::Task<void> PremiumController::upgradeAction()
{
    SubscriptionRepository *repository = appSubscriptionRepository();
    if (!repository) {
        grantSampleMembership([](const Session &session) {
            // Clears the expiry a sample trial set, so the upgraded sample membership does not run
            // out with it.
            return session.copyWith({.hasPremium = true, .onTrial = false, .clearPremiumExpiry = true});
        });
        co_return;
    }
    auto request = repository->activate();
    replaceSession(co_await std::move(request));
}

void PremiumController::grantSampleMembership(const std::function<Session(const Session &)> &change)
{
    // Only the service grants premium to a real account; the sample catalogue's made-up
    // account has no service behind it, and its membership stays on this machine.
    if (!m_auth.isDemo())
        throw AppException(QStringLiteral("no subscription service"));
    m_auth.updateSession(change);
}

void PremiumController::replaceSession(const Session &session)
{
    // The current session is ignored: the service's answer replaces it whole instead of being
    // merged.
    m_auth.updateSession([session](const Session &) { return session; });
}

PremiumController &demoPremiumController()
{
    if (g_installedPremium)
        return *g_installedPremium;
    if (!g_builtPremium) {
        g_builtPremium = std::make_unique<PremiumController>(appAuthRepository(), demoPendingIntent());
        // Passing nullptr clears the installed pointer as well as destroying the built controller.
        ProcessServices::onTearDown(g_builtPremium, [] { setDemoPremiumController(nullptr); });
    }
    return *g_builtPremium;
}

void setDemoPremiumController(PremiumController *controller)
{
    g_installedPremium = controller;
    // Installing another controller keeps the built one alive, so references to it stay valid;
    // nullptr destroys it, and references from demoPremiumController() must not be used after
    // that.
    if (!controller)
        g_builtPremium.reset();
}

}
