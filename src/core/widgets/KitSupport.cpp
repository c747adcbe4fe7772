/*
 * Holds the sizing, colour and labelling rules that controls share. A follower object on the root
 * provides the tap-target minimum for its subtree and renews it when scopes or the parent change;
 * the pad helpers then read that minimum back from a control's context. Text colour on a fill is
 * picked from the fill's estimated luminance.
 */
#include "KitSupport.h"

#include "core/focus/FormFactor.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/WidgetScope.h"

#include <QWidget>
#include <cmath>

namespace zel {
namespace {

// Re-provides the minimum whenever the scopes above the root change.
class HitTargetFollower : public QObject {
public:
    explicit HitTargetFollower(QWidget *root) : QObject(root), m_root(root)
    {
        root->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_root && (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        const qreal minimum = minTapTargetOf(m_root);
        // A matching value inherited from above is not enough, as the root must provide its own;
        // an unchanged one is not provided again.
        if (GlassHitTargets::minimumOf(m_root) != minimum || !GlassHitTargets::isProvidedBy(m_root))
            GlassHitTargets::provide(m_root, minimum);
    }

    QWidget *m_root = nullptr;
};

qreal linear(qreal channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}

qreal minTapTargetOf(const QWidget *context)
{
    return FormFactorScope::isTv(context) ? HitTargetTokens::minimumOnTv : HitTargetTokens::minimum;
}

void PlatformHitTargets::install(QWidget *root)
{
    // Owned by the root through QObject parenting, so it is deleted with it.
    new HitTargetFollower(root);
}

// Each side grows on its own: 100 by 20 with a minimum of 44 becomes 100 by 44.
QSizeF HitTargetPad::boxFor(const QSizeF &content, const QWidget *context)
{
    const qreal minimum = GlassHitTargets::minimumOf(context);
    return {std::max(content.width(), minimum), std::max(content.height(), minimum)};
}

// Content of 20 by 20 in a 44 by 44 box at the origin starts at (12,12). Content larger than the
// box would stick out evenly on both sides.
QRectF HitTargetPad::contentRect(const QRectF &box, const QSizeF &content)
{
    return {box.center().x() - content.width() / 2, box.center().y() - content.height() / 2, content.width(),
            content.height()};
}

QColor accentColorOf(const QWidget *context) { return GlassTheme::of(context).accent; }

QColor destructiveColorOf(const QWidget *context) { return GlassTheme::of(context).destructive; }

QColor onColorFor(const QColor &colour)
{
    // The platform's estimate: light when (L + 0.05)² exceeds 0.15.
    const qreal luminance =
        0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    // The switch lies near a luminance of 0.337. Pure red (0.2126) gives about 0.07 and gets
    // white; pure green (0.7152) gives about 0.59 and gets black.
    const bool light = (luminance + 0.05) * (luminance + 0.05) > 0.15;
    return light ? QColor(Qt::black) : QColor(Qt::white);
}

QString semanticsJoin(const QStringList &parts)
{
    QStringList present;
    for (const QString &part : parts) {
        // Empty parts are dropped so that no separator is doubled or left dangling.
        if (!part.isEmpty())
            present << part;
    }
    return present.join(appLocalizations().detailListSeparator);
}

}
