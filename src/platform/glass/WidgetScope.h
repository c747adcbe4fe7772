#pragma once

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace zel {

// A value that a widget hands down to everything below it: theme, form factor, text
// scale, hit-target minimum, the page a widget belongs to. The nearest provider up the
// parent chain wins, so a window sets it once and a subtree (a test window, a preview)
// can override it for itself.
class WidgetScope {
public:
    static void provide(QWidget *provider, const char *key, const QVariant &value);
    static void withdraw(QWidget *provider, const char *key);
    static QVariant lookup(const QWidget *from, const char *key);
    // The widget that provides the nearest value, or nullptr.
    static QWidget *providerOf(const QWidget *from, const char *key);

    // Sent to the provider and to every widget below it after one of its values changed,
    // so that controls re-measure and repaint; kit widgets also treat a ParentChange the
    // same way, since moving into another subtree can change every scoped value.
    static QEvent::Type changeEventType();
};

// A typed key into WidgetScope.
template<typename T>
class ScopeKey {
public:
    constexpr explicit ScopeKey(const char *name) : m_name(name) {}

    std::optional<T> find(const QWidget *from) const
    {
        const QVariant value = WidgetScope::lookup(from, m_name);
        if (!value.isValid())
            return std::nullopt;
        return value.template value<T>();
    }
    T valueOr(const QWidget *from, const T &fallback) const { return find(from).value_or(fallback); }
    void provide(QWidget *provider, const T &value) const { WidgetScope::provide(provider, m_name, QVariant::fromValue(value)); }
    void withdraw(QWidget *provider) const { WidgetScope::withdraw(provider, m_name); }
    QWidget *providerOf(const QWidget *from) const { return WidgetScope::providerOf(from, m_name); }

private:
    const char *m_name = nullptr;
};

}
