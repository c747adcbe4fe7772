#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace zel {

// One subscription plan as the service offers it. Tiers the paywall reads are
// "premium" and "free"; periods "month", "year" and "forever".
struct Plan {
    QString id;
    QString name;
    QString priceLabel;
    QString tier;
    // Always present on a plan from the service (0 when it sent none); absent only on
    // the built-in plan.
    std::optional<double> price;
    QString currency;
    QString period;
    std::optional<bool> isTrialAvailable;

    bool operator==(const Plan &) const = default;
};

// Tolerant: a missing or badly typed member takes its default.
Plan planFromJson(const QJsonObject &json);
// The "items" list of a plans response; elements that are not objects are skipped.
QList<Plan> planListFromJson(const QJsonObject &response);
// "Free" for 0; else "<currency> <price> / <period>", leaving out what is empty.
QString planPriceLabelFromFields(double price, const QString &currency, const QString &period);
// The plan list without a subscription service.
QList<Plan> builtInPlans();

}
