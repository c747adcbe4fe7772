/*
 * Builds plans from the service's JSON and writes their price labels. planListFromJson hands each
 * object to planFromJson, which reads the members by type and makes the label last, since it needs
 * price, currency and period.
 */
#include "Plan.h"

#include <QJsonArray>

namespace zel {
namespace {

QString planText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    // A number or null under the key reads as empty text.
    return value.isString() ? value.toString() : QString();
}

}

QString planPriceLabelFromFields(double price, const QString &currency, const QString &period)
{
    // A missing price arrives here as 0 and so reads "Free" too.
    if (price == 0)
        return QStringLiteral("Free");
    // 9.99 with "USD" and "month" gives "USD 9.99 / month"; 5 with both empty gives "5".
    QString label = currency.isEmpty() ? QString() : currency + QLatin1Char(' ');
    // Shortest round-trip form: 5 prints as "5", 9.99 as "9.99".
    label += QString::number(price, 'g', 15);
    if (!period.isEmpty())
        label += QStringLiteral(" / ") + period;
    return label;
}

Plan planFromJson(const QJsonObject &json)
{
    Plan plan;
    plan.id = planText(json, QStringLiteral("id"));
    plan.name = planText(json, QStringLiteral("name"));
    plan.tier = planText(json, QStringLiteral("tier"));
    const QJsonValue price = json.value(QStringLiteral("price"));
    plan.price = price.isDouble() ? price.toDouble() : 0.0;
    plan.currency = planText(json, QStringLiteral("currency"));
    plan.period = planText(json, QStringLiteral("period"));
    const QJsonValue trial = json.value(QStringLiteral("is_trial_available"));
    // Otherwise the field stays absent, which differs from an explicit false.
    if (trial.isBool())
        plan.isTrialAvailable = trial.toBool();
    plan.priceLabel = planPriceLabelFromFields(*plan.price, plan.currency, plan.period);
    return plan;
}

QList<Plan> planListFromJson(const QJsonObject &response)
{
    QList<Plan> plans;
    // A missing or mistyped list becomes an empty array, hence no plans.
    const QJsonArray items = response.value(QStringLiteral("items")).toArray();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            plans.append(planFromJson(item.toObject()));
    }
    return plans;
}

QList<Plan> builtInPlans()
{
    Plan monthly;
    monthly.id = QStringLiteral("monthly");
    monthly.name = QStringLiteral("Monthly");
    monthly.priceLabel = QStringLiteral("$1.50 / month");
    return {monthly};
}

}
