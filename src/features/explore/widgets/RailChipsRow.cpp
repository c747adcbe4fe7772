/*
 * Stacks a section header over a sideways scrolling strip of chips, all built in the constructor;
 * a press hands the chip's item to the callback. The side padding sits inside the header and
 * inside the strip, not around the column, so chips can scroll right to the widget's edges.
 */
#include "RailChipsRow.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/pages/ChipStripScroll.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/MouseDragScroll.h"
#include "features/explore/data/Rail.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {

RailChipsRow::RailChipsRow(const QString &sectionId, const QString &title, const QList<RailChipItem> &chips,
                           int sidePadding, std::function<void(const RailChipItem &)> onChip, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(sectionId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(RailChipsRowTokens::headerGap);
    auto *header = new QWidget(this);
    auto *headerBox = new QVBoxLayout(header);
    headerBox->setContentsMargins(sidePadding, 0, sidePadding, 0);
    headerBox->addWidget(new GlassSectionHeader(title));
    column->addWidget(header);

    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(RailChipsRowTokens::chipGap);
    for (const RailChipItem &item : chips) {
        auto *chip = new AppChip(item.title, strip);
        chip->setObjectName(sectionId + QLatin1Char(':') + item.slug);
        // Callback and item are captured by value, as the press comes long after the constructor's
        // references have ended.
        chip->setOnPressed([onChip, item] {
            if (onChip)
                onChip(item);
        });
        SectionFocusItem::tag(chip, item.slug);
        row->addWidget(chip);
    }
    // Keeps a few chips packed at the leading edge when the strip is wider than they need.
    row->addStretch(1);
    QScrollArea *scroll = chipStripScroll(strip, sectionId + QStringLiteral(":scroll"), this);
    // Measured only now that the chips are in the strip; before that the size hint would not
    // include their height.
    scroll->setFixedHeight(strip->sizeHint().height());
    enableMouseDragScroll(scroll);
    SectionFocusScope::attach(strip, sectionId);
    column->addWidget(scroll);
}

}
