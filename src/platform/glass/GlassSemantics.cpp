#include "GlassSemantics.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace zel {
namespace {

class SemanticsInterface final : public QAccessibleWidget {
public:
    SemanticsInterface(QWidget *widget, GlassSemantics *semantics)
        : QAccessibleWidget(widget, semantics->semanticsRole()), m_semantics(semantics) {}

    QAccessible::Role role() const override { return m_semantics->semanticsRole(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_semantics->semanticsLabel();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAccessible::State own = m_semantics->semanticsState();
        s.checkable |= own.checkable;
        s.checked |= own.checked;
        s.selected |= own.selected;
        s.selectable |= own.selectable;
        s.busy |= own.busy;
        s.disabled |= own.disabled;
        return s;
    }

    QStringList actionNames() const override { return m_semantics->semanticsActions(); }
    void doAction(const QString &name) override
    {
        if (m_semantics->semanticsActions().contains(name))
            m_semantics->performSemanticsAction(name);
    }

private:
    GlassSemantics *m_semantics;
};

QAccessibleInterface *semanticsFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    auto *semantics = dynamic_cast<GlassSemantics *>(object);
    if (!widget || !semantics)
        return nullptr;
    return new SemanticsInterface(widget, semantics);
}

}

void GlassSemantics::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(semanticsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void GlassSemantics::notifyChanged(QWidget *control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent nameEvent(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameEvent);
    QAccessibleStateChangeEvent stateEvent(control, QAccessible::State());
    QAccessible::updateAccessibility(&stateEvent);
}

void GlassSemantics::announce(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}
