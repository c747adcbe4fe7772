/*
 * Works out what the paywall shows and buys from a plain list of plans. The functions keep no
 * state and can be called in any order, but they expect different lists: selected() is meant for
 * the result of offered(), while premiumPlanId() also searches the full list. List order matters,
 * since the first match wins in each search.
 */
#include "PaywallPlans.h"

#include "core/l10n/BidiText.h"
#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"

#include <cmath>

namespace zel::PaywallPlans {

QList<Plan> offered(const QList<Plan> &plans)
{
    QList<Plan> result;
    for (const Plan &plan : plans) {
        // One sign of being free is enough. A plan without a price is not taken for free by that
        // alone, so it stays in the list.
        const bool free = plan.id == QLatin1String("free") || plan.tier == QLatin1String("free")
            || (plan.price && *plan.price == 0);
        if (!free)
            result.append(plan);
    }
    return result;
}

bool isYearly(const Plan &plan) { return plan.id == QLatin1String("yearly") || plan.period == QLatin1String("year"); }

std::optional<Plan> selected(const QList<Plan> &offeredPlans, const std::optional<QString> &selectedId)
{
    // An id that is no longer in the list is not an error; the search simply goes on to the
    // defaults below.
    if (selectedId) {
        for (const Plan &plan : offeredPlans) {
            if (plan.id == *selectedId)
                return plan;
        }
    }
    for (const Plan &plan : offeredPlans) {
        if (isYearly(plan))
            return plan;
    }
    return offeredPlans.isEmpty() ? std::nullopt : std::optional(offeredPlans.first());
}

QString premiumPlanId(const std::optional<Plan> &selectedPlan, const QList<Plan> &allPlans)
{
    if (selectedPlan && selectedPlan->tier == QLatin1String("premium"))
        return selectedPlan->id;
    for (const Plan &plan : allPlans) {
        if (plan.tier == QLatin1String("premium"))
            return plan.id;
    }
    return QStringLiteral("premium");
}

QString displayName(const Plan &plan, const AppLocalizations &l10n)
{
    if (plan.id == QLatin1String("monthly"))
        return l10n.premiumPlanMonthly;
    if (plan.id == QLatin1String("yearly"))
        return l10n.premiumPlanYearly;
    if (plan.id == QLatin1String("premium"))
        return l10n.premiumPlanPremium;
    if (plan.id == QLatin1String("free"))
        return l10n.premiumPlanFree;
    return plan.name;
}

QString priceLabel(const Plan &plan, const AppLocalizations &l10n)
{
    if (!plan.price)
        return plan.id == QLatin1String("monthly") ? QString(l10n.premiumBuiltInMonthlyPrice) : plan.priceLabel;
    if (*plan.price == 0)
        return l10n.premiumPlanFree;
    // Fifteen significant digits in 'g' form drop trailing zeros and hide binary noise: 4.50
    // becomes "4.5" and 49.99 stays "49.99". With the currency "USD" the amount reads "USD 4.5",
    // and without one there is no leading space.
    const QString amount = (plan.currency.isEmpty() ? QString() : plan.currency + QLatin1Char(' '))
        + QString::number(*plan.price, 'g', 15);
    QString period = plan.period;
    if (plan.period == QLatin1String("month"))
        period = l10n.premiumPeriodMonth;
    else if (plan.period == QLatin1String("year"))
        period = l10n.premiumPeriodYear;
    else if (plan.period == QLatin1String("forever"))
        period = l10n.premiumPeriodForever;
    // In Persian the amount is a Latin piece in a Persian line, with Persian digits.
    return l10n.isPersian() ? period + QLatin1Char(' ') + isolateDirection(localizeDigits(amount, l10n))
                            : amount + QStringLiteral(" / ") + period;
}

std::optional<int> yearlySavingsPercent(const QList<Plan> &plans)
{
    // The first monthly and the first yearly plan are compared, and later ones are ignored.
    std::optional<double> monthly;
    std::optional<double> yearly;
    for (const Plan &plan : plans) {
        if (!monthly && (plan.id == QLatin1String("monthly") || plan.period == QLatin1String("month")))
            monthly = plan.price.value_or(0);
        if (!yearly && isYearly(plan))
            yearly = plan.price.value_or(0);
    }
    // A monthly price that is missing counts as 0 and ends here, which also keeps the division
    // below from dividing by zero.
    if (!monthly || !yearly || *monthly <= 0)
        return std::nullopt;
    // std::round rounds halves away from zero.
    const int percent = int(std::round((1 - *yearly / (*monthly * 12)) * 100));
    return percent > 0 ? std::optional(percent) : std::nullopt;
}

}
