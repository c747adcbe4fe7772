/*
 * Ties two typed scope keys, one for text scale and one for minimum hit target, to static
 * accessors that forward to them. Lookups fall back to 1.0 and defaultMinimum.
 */
#include "GlassScopes.h"

#include "WidgetScope.h"

namespace zel {
namespace {

constexpr ScopeKey<qreal> textScaleKey("zel_text_scale");
constexpr ScopeKey<qreal> hitTargetKey("zel_min_hit_target");

}

qreal TextScale::of(const QWidget *widget) { return textScaleKey.valueOr(widget, 1.0); }

void TextScale::provide(QWidget *provider, qreal factor) { textScaleKey.provide(provider, factor); }

void TextScale::withdraw(QWidget *provider) { textScaleKey.withdraw(provider); }

qreal GlassHitTargets::minimumOf(const QWidget *widget) { return hitTargetKey.valueOr(widget, defaultMinimum); }

void GlassHitTargets::provide(QWidget *provider, qreal minimum) { hitTargetKey.provide(provider, minimum); }

// Compares the provider found with the widget itself, so an inherited minimum gives false.
bool GlassHitTargets::isProvidedBy(const QWidget *widget) { return hitTargetKey.providerOf(widget) == widget; }

}
