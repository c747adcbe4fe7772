/*
 * Publishes a television flag over a widget subtree and combines it with the input modality to
 * decide whether focus may be placed unasked. The host publishes false at once and then awaits its
 * detector, so readers have an answer before detection ends.
 */
#include "FormFactor.h"

#include "InputModality.h"
#include "platform/glass/WidgetScope.h"

namespace zel {
namespace {

constexpr ScopeKey<bool> tvKey("zel_form_factor_tv");

}

QCoro::Task<bool> TvPlatformDetector::isTelevision()
{
    co_return false;
}

bool FormFactorScope::isTv(const QWidget *context) { return tvKey.valueOr(context, false); }

void FormFactorScope::provide(QWidget *provider, bool isTv) { tvKey.provide(provider, isTv); }

FormFactorHost::FormFactorHost(QWidget *host, std::unique_ptr<TvPlatformDetector> detector)
    : QObject(host), m_host(host), m_detector(detector ? std::move(detector) : std::make_unique<TvPlatformDetector>())
{
    FormFactorScope::provide(host, false);
}

FormFactorHost *FormFactorHost::attach(QWidget *host, std::unique_ptr<TvPlatformDetector> detector)
{
    auto *formFactor = new FormFactorHost(host, std::move(detector));
    formFactor->detect();
    return formFactor;
}

QCoro::Task<void> FormFactorHost::detect()
{
    QPointer<FormFactorHost> self(this);
    const bool tv = co_await m_detector->isTelevision();
    // The host may be destroyed while the detector is awaited, so self is tested before any member
    // is read.
    if (!self || !m_host)
        co_return;
    if (tv != FormFactorScope::isTv(m_host))
        FormFactorScope::provide(m_host, tv);
}

bool dpadPlacementAllowed(const QWidget *context)
{
    return FormFactorScope::isTv(context) || InputModality::instance().isKeyDriven();
}

}
