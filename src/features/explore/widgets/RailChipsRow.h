#pragma once

#include <QWidget>
#include <functional>

namespace zel {

struct RailChipItem;

struct RailChipsRowTokens {
    static constexpr int headerGap = 12;
    static constexpr int chipGap = 8;
};

// A titled row of chips (genres, moods) that scrolls sideways and can be dragged with
// the mouse; one focus section whose items are the chips' slugs.
class RailChipsRow : public QWidget {
    Q_OBJECT
public:
    RailChipsRow(const QString &sectionId, const QString &title, const QList<RailChipItem> &chips, int sidePadding,
                 std::function<void(const RailChipItem &)> onChip, QWidget *parent = nullptr);
};

}
