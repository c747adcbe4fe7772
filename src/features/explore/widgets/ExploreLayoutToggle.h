#pragma once

#include "core/settings/SettingsEnums.h"

#include <QWidget>
#include <functional>

namespace zel {

class GlassSegmentedControl;

struct ExploreLayoutToggleTokens {
    static constexpr int width = 96;
};

// The cards/rows switch of the results: two icon segments in the order cards, rows,
// mirrored with the reading direction.
class ExploreLayoutToggle : public QWidget {
    Q_OBJECT
public:
    ExploreLayoutToggle(ExploreLayout value, std::function<void(ExploreLayout)> onChanged, QWidget *parent = nullptr);

    GlassSegmentedControl *control() const { return m_control; }

private:
    GlassSegmentedControl *m_control = nullptr;
};

}
