#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zel {

// A part of a control that is no widget of its own (a tab of a tab row), read by
// assistive technologies as a child of the control.
struct SemanticsPart {
    QAccessible::Role role = QAccessible::NoRole;
    QString label;
    QAccessible::State state;
    QRect rect; // in the control's coordinates
};

// A value a control holds on a range (a slider's), read with its bounds and step; the
// text is how the value is spoken (a time as "1:05 of 3:20"), else the number.
struct SemanticsValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    QString text;
};

// What assistive technologies read for a kit control. A control inherits this next to
// its QWidget base and calls GlassSemantics::install() once; the accessibility factory
// then builds the control's accessible interface from these answers, so every control
// carries its own role, name, state and actions.
class GlassSemantics {
public:
    virtual ~GlassSemantics() = default;

    virtual QAccessible::Role semanticsRole() const = 0;
    virtual QString semanticsLabel() const = 0;
    virtual QAccessible::State semanticsState() const { return {}; }
    // What the control holds besides its name (the current choice of a picker row).
    virtual QString semanticsDescription() const { return {}; }
    // The control's value on a range, for a control that holds one.
    virtual std::optional<SemanticsValue> semanticsValue() const { return std::nullopt; }
    // A reader sets the value (clamped by the control).
    virtual void setSemanticsValue(double value) { Q_UNUSED(value); }
    // Names of the actions offered (QAccessibleActionInterface names or custom labels).
    virtual QStringList semanticsActions() const { return {}; }
    virtual void performSemanticsAction(const QString &name) { Q_UNUSED(name); }
    // A control drawn with child widgets of its own (a slider inside a focus box) reads
    // as one node: the children are not read apart.
    virtual bool semanticsMergesChildren() const { return false; }
    // The parts read as children after the control's child widgets; pressing one acts on it.
    virtual QList<SemanticsPart> semanticsParts() const { return {}; }
    virtual void pressSemanticsPart(int index) { Q_UNUSED(index); }

    // Registers the factory (once per process).
    static void install();
    // Tells assistive technologies that the label or state of a control changed.
    static void notifyChanged(QWidget *control);
    // Tells them that the value changed.
    static void notifyValueChanged(QWidget *control);
    // Reads the widget's text out as soon as it appears, as a live region or an alert
    // is read, without moving the focus.
    static void announce(QWidget *widget);
    // Makes a field's error (empty: none) its accessible description, so a reader says it
    // with the field, and reads the shown message out when a new error appears.
    static void describeFieldError(QWidget *field, const QString &error, QWidget *shown);
};

}
