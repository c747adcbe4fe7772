#pragma once

#include "platform/glass/painting/GlassTheme.h"

#include <QObject>
#include <functional>

namespace zel {

// A colour a widget takes from the theme around it: given at once, and again whenever
// that theme changes, the widget moves or it is shown, so nothing keeps the colours of
// the theme it was built in (pages are built before they join the window, and stay
// while the user switches theme).
class ThemeColour : public QObject {
public:
    using Pick = std::function<QColor(const GlassTheme &)>;
    using Apply = std::function<void(const QColor &)>;

    // Replaces whatever colour the widget followed before.
    static void follow(QWidget *widget, Pick pick, Apply apply);

    // For the kit's widgets with a setColour().
    template<typename Coloured>
    static void set(Coloured *widget, Pick pick)
    {
        follow(widget, std::move(pick), [widget](const QColor &colour) { widget->setColour(colour); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeColour(QWidget *widget, Pick pick, Apply apply);
    void refresh();

    QWidget *m_widget = nullptr;
    Pick m_pick;
    Apply m_apply;
    QColor m_given;
};

}
