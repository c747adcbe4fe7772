#include "GlassSemantics.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <bit>

namespace zel {
namespace {

// The control's answers while it is whole. A control's accessible interface outlives
// the control's own destructor by a moment (the cache lets go of it when QObject says
// the object is destroyed): in between, it answers as a plain widget.
GlassSemantics *semanticsOf(QObject *object) { return dynamic_cast<GlassSemantics *>(object); }

// One part of a control. It holds the control by a guarded pointer and reads the part
// afresh at every question, so a reader asking after the control or the part went away
// gets an invalid interface, never a dangling one.
class SemanticsPartInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SemanticsPartInterface(QWidget *control, int index) : m_control(control), m_index(index) {}

    bool isValid() const override { return part().has_value(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        const auto own = part();
        return own && t == QAccessible::Name ? own->label : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto own = part();
        if (!own)
            return {};
        return QRect(m_control->mapToGlobal(own->rect.topLeft()), own->rect.size());
    }
    QAccessible::Role role() const override
    {
        const auto own = part();
        return own ? own->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        const auto own = part();
        QAccessible::State state;
        if (!own) {
            state.invalid = true;
            return state;
        }
        state = own->state;
        state.invisible |= !m_control->isVisible();
        state.disabled |= !m_control->isEnabled();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        GlassSemantics *semantics = semanticsOf(m_control.data());
        if (semantics && isValid() && name == QAccessibleActionInterface::pressAction())
            semantics->pressSemanticsPart(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::optional<SemanticsPart> part() const
    {
        GlassSemantics *semantics = semanticsOf(m_control.data());
        if (!semantics)
            return std::nullopt;
        const QList<SemanticsPart> parts = semantics->semanticsParts();
        if (m_index >= parts.size())
            return std::nullopt;
        return parts.at(m_index);
    }

    QPointer<QWidget> m_control;
    int m_index = 0;
};

class SemanticsInterface final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SemanticsInterface(QWidget *widget, GlassSemantics *semantics) : QAccessibleWidget(widget, semantics->semanticsRole()) {}

    ~SemanticsInterface() override
    {
        for (const QAccessible::Id id : std::as_const(m_partIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override
    {
        GlassSemantics *semantics = own();
        return semantics ? semantics->semanticsRole() : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        GlassSemantics *semantics = own();
        if (!semantics)
            return QAccessibleWidget::text(t);
        if (t == QAccessible::Name)
            return semantics->semanticsLabel();
        if (t == QAccessible::Value) {
            const std::optional<SemanticsValue> value = semantics->semanticsValue();
            return !value ? QString() : value->text.isEmpty() ? QString::number(value->current) : value->text;
        }
        if (t == QAccessible::Description) {
            if (!widget()->accessibleDescription().isEmpty())
                return widget()->accessibleDescription();
            if (const QString description = semantics->semanticsDescription(); !description.isEmpty())
                return description;
            // A tooltip that only repeats the name would be read twice.
            const QString tip = widget()->toolTip();
            return tip == semantics->semanticsLabel() ? QString() : tip;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        GlassSemantics *semantics = own();
        if (!semantics)
            return s;
        const QAccessible::State mine = semantics->semanticsState();
        s.checkable |= mine.checkable;
        s.checked |= mine.checked;
        s.selected |= mine.selected;
        s.selectable |= mine.selectable;
        s.busy |= mine.busy;
        s.disabled |= mine.disabled;
        // A button that toggles (shuffle, repeat) reads whether it is on.
        if (auto *button = qobject_cast<QAbstractButton *>(widget()); button && button->isCheckable()) {
            s.checkable = true;
            s.checked |= button->isChecked();
        }
        return s;
    }

    int childCount() const override { return widgetCount() + partCount(); }

    QAccessibleInterface *child(int index) const override
    {
        const int widgets = widgetCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const int part = index - widgets;
        if (part < 0 || part >= partCount())
            return nullptr;
        while (m_partIds.size() <= part)
            m_partIds.append(QAccessible::registerAccessibleInterface(
                new SemanticsPartInterface(widget(), int(m_partIds.size()))));
        return QAccessible::accessibleInterface(m_partIds.at(part));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int part = 0; part < m_partIds.size() && part < partCount(); ++part) {
            if (QAccessible::accessibleInterface(m_partIds.at(part)) == child)
                return widgetCount() + part;
        }
        return widgetCount() > 0 ? QAccessibleWidget::indexOfChild(child) : -1;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return value() ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return value() ? QVariant(value()->current) : QVariant(); }
    void setCurrentValue(const QVariant &to) override
    {
        if (GlassSemantics *semantics = own(); semantics && value())
            semantics->setSemanticsValue(to.toDouble());
    }
    QVariant maximumValue() const override { return value() ? QVariant(value()->maximum) : QVariant(); }
    QVariant minimumValue() const override { return value() ? QVariant(value()->minimum) : QVariant(); }
    QVariant minimumStepSize() const override { return value() ? QVariant(value()->step) : QVariant(); }

    QStringList actionNames() const override
    {
        GlassSemantics *semantics = own();
        return semantics ? semantics->semanticsActions() : QStringList();
    }
    void doAction(const QString &name) override
    {
        GlassSemantics *semantics = own();
        if (semantics && semantics->semanticsActions().contains(name))
            semantics->performSemanticsAction(name);
    }

private:
    GlassSemantics *own() const { return semanticsOf(object()); }
    std::optional<SemanticsValue> value() const
    {
        GlassSemantics *semantics = own();
        return semantics ? semantics->semanticsValue() : std::nullopt;
    }
    int widgetCount() const
    {
        GlassSemantics *semantics = own();
        return semantics && semantics->semanticsMergesChildren() ? 0 : QAccessibleWidget::childCount();
    }
    int partCount() const
    {
        GlassSemantics *semantics = own();
        return semantics ? int(semantics->semanticsParts().size()) : 0;
    }

    mutable QList<QAccessible::Id> m_partIds;
};

// A container that hands its focus to a control inside: the control is the stop and
// the one focused, so the container reads as neither.
class FocusProxyInterface final : public QAccessibleWidget {
public:
    explicit FocusProxyInterface(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->focusProxy()) {
            s.focusable = false;
            s.focused = false;
        }
        return s;
    }
};

QAccessibleInterface *semanticsFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (GlassSemantics *semantics = semanticsOf(object))
        return new SemanticsInterface(widget, semantics);
    if (widget->focusProxy())
        return new FocusProxyInterface(widget);
    return nullptr;
}

}

namespace {

// What a control last told readers of itself, kept on the control.
constexpr char kToldName[] = "zelToldName";
constexpr char kToldState[] = "zelToldState";

quint64 stateBits(const QAccessible::State &state) { return std::bit_cast<quint64>(state); }

// The states a control's own change tells of (focus, hovering and showing are told by
// Qt as they change).
QAccessible::State toldState(const QAccessible::State &state)
{
    QAccessible::State told;
    told.disabled = state.disabled;
    told.checked = state.checked;
    told.checkStateMixed = state.checkStateMixed;
    told.pressed = state.pressed;
    told.expanded = state.expanded;
    told.collapsed = state.collapsed;
    told.selected = state.selected;
    told.busy = state.busy;
    return told;
}

QAccessible::State toldState(quint64 bits) { return toldState(std::bit_cast<QAccessible::State>(bits)); }

}

namespace {

// A message lent to the focused control as its description, kept while the focus stays
// there so that a reader asking after the change reads it; the control's own description
// comes back when the focus leaves, unless something described the control meanwhile.
class LentDescription final : public QObject {
public:
    static void lend(QWidget *control, const QString &message)
    {
        LentDescription *lent = of(control);
        if (message.isEmpty() || (!lent && control->accessibleDescription() == message))
            return; // already what the control says of itself
        const QString own = ownOf(control);
        delete lent;
        if (control->accessibleDescription() == message)
            control->setAccessibleDescription(own); // the same message again is a change too
        new LentDescription(control, own, message);
    }

    // What the control says of itself, a message lent to it aside.
    static QString ownOf(QWidget *control)
    {
        const LentDescription *lent = of(control);
        return lent ? lent->m_own : control->accessibleDescription();
    }
    // The control describes itself anew: a message lent to it is no longer kept.
    static void drop(QWidget *control) { delete of(control); }

private:
    static LentDescription *of(QWidget *control)
    {
        for (QObject *child : control->children()) {
            if (auto *lent = dynamic_cast<LentDescription *>(child))
                return lent;
        }
        return nullptr;
    }

    LentDescription(QWidget *control, const QString &own, const QString &message)
        : QObject(control), m_own(own), m_message(message)
    {
        control->setAccessibleDescription(message);
        connect(qApp, &QApplication::focusChanged, this, [this, control](QWidget *old) {
            if (old != control)
                return;
            if (control->accessibleDescription() == m_message)
                control->setAccessibleDescription(m_own);
            deleteLater();
        });
    }

    QString m_own;
    QString m_message;
};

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
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (!iface)
        return;
    // Told only of what changed: a control refreshed as it was (a bar rebuilt each time
    // it shows) would tell a reader the same name again and again.
    const QString name = iface->text(QAccessible::Name);
    const QAccessible::State state = toldState(iface->state());
    const QVariant before = control->property(kToldName);
    const QAccessible::State stateBefore = toldState(control->property(kToldState).toULongLong());
    control->setProperty(kToldName, name);
    control->setProperty(kToldState, stateBits(state));
    if (!before.isValid() || before.toString() != name) {
        QAccessibleEvent nameEvent(control, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameEvent);
    }
    if (const quint64 changed = stateBits(state) ^ stateBits(stateBefore); changed || !before.isValid()) {
        QAccessibleStateChangeEvent stateEvent(control, toldState(changed));
        QAccessible::updateAccessibility(&stateEvent);
    }
}

void GlassSemantics::notifyValueChanged(QWidget *control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(control, QVariant());
    if (GlassSemantics *semantics = semanticsOf(control))
        if (const std::optional<SemanticsValue> value = semantics->semanticsValue())
            event.setValue(value->current);
    QAccessible::updateAccessibility(&event);
}

void GlassSemantics::announce(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // Qt's AT-SPI bridge passes no alert on; readers do read the control they stand on
    // when told that its description changed.
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(widget);
    if (QWidget *focus = QApplication::focusWidget(); focus && told)
        LentDescription::lend(focus, told->text(QAccessible::Name));
}

void GlassSemantics::describeFieldError(QWidget *field, const QString &error, QWidget *shown)
{
    if (LentDescription::ownOf(field) == error)
        return;
    LentDescription::drop(field);
    // Qt tells assistive technologies of the new description itself.
    field->setAccessibleDescription(error);
    if (!error.isEmpty())
        announce(shown);
}

}
