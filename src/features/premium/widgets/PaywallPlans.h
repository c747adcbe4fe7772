#pragma once

#include "features/premium/data/Plan.h"

#include <QList>
#include <QString>
#include <optional>

namespace zel {

struct AppLocalizations;

// What the paywall makes of the plan list.
namespace PaywallPlans {

// The plans worth paying for: free ones (by id, tier or a zero price) left out.
QList<Plan> offered(const QList<Plan> &plans);
bool isYearly(const Plan &plan);
// The plan with the selected id; else the first yearly one; else the first one.
std::optional<Plan> selected(const QList<Plan> &offeredPlans, const std::optional<QString> &selectedId);
// The selected plan's id when it is a premium plan; else the first premium plan of
// the whole list; else "premium".
QString premiumPlanId(const std::optional<Plan> &selectedPlan, const QList<Plan> &allPlans);
QString displayName(const Plan &plan, const AppLocalizations &l10n);
QString priceLabel(const Plan &plan, const AppLocalizations &l10n);
// How much cheaper a year is than twelve months, in whole percent; nothing without a
// saving.
std::optional<int> yearlySavingsPercent(const QList<Plan> &plans);

}

}
