#pragma once

#include "platform/glass/controls/GlassButtonBase.h"

#include <functional>
#include <optional>

namespace zel {

enum class AppButtonSize { small, regular, large };

// What every kit button shares: a press callback (none means disabled), the loading
// state (not interactive, read as "Loading"), activation by the D-pad keys and the
// focus ring. Not interactive means disabled for pointers, keys and assistive
// technologies alike.
class KitButton : public GlassButtonBase {
    Q_OBJECT
public:
    explicit KitButton(QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    bool isInteractive() const { return m_onPressed && !m_loading; }

    // The label read while not loading.
    virtual QString label() const { return text(); }
    QString semanticsLabel() const override;

protected:
    bool isActivationKey(const QKeyEvent *event) const override;
    // Sets the focus ring's corner radius (the ring sits 4 outside the control); none
    // removes it, for controls that draw their own focus frame.
    void setFocusRingRadius(std::optional<qreal> radius);

private:
    void refresh();

    std::function<void()> m_onPressed;
    bool m_loading = false;
};

}
