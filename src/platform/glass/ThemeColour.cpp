/*
 * Keeps a widget's colour in step with its theme through a child object that filters the widget's
 * events. Relevant events lead to refresh, which picks the colour again and applies it only if it
 * differs.
 */
#include "ThemeColour.h"

#include "WidgetScope.h"

#include <QWidget>

namespace zel {

namespace {
constexpr char themeColourName[] = "zel-theme-colour";
}

ThemeColour::ThemeColour(QWidget *widget, Pick pick, Apply apply)
    : QObject(widget), m_widget(widget), m_pick(std::move(pick)), m_apply(std::move(apply))
{
    setObjectName(QLatin1String(themeColourName));
    widget->installEventFilter(this);
}

void ThemeColour::follow(QWidget *widget, Pick pick, Apply apply)
{
    // Searching direct children only leaves followers of nested widgets alone.
    delete widget->findChild<QObject *>(QLatin1String(themeColourName), Qt::FindDirectChildrenOnly);
    (new ThemeColour(widget, std::move(pick), std::move(apply)))->refresh();
}

void ThemeColour::refresh()
{
    const QColor colour = m_pick(GlassTheme::of(m_widget));
    if (colour == m_given)
        return;
    // Stored before applying, so events raised by the callback find the colour unchanged and stop.
    m_given = colour;
    m_apply(colour);
}

bool ThemeColour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget
        && (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange
            || event->type() == QEvent::Show))
        refresh();
    return QObject::eventFilter(watched, event);
}

}
