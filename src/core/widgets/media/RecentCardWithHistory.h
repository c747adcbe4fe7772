#pragma once

#include "core/focus/MediaFocusable.h"

#include <functional>

namespace zel {

class HistoryEntry;

struct RecentCardTokens {
    static constexpr qreal radius = 14;
    static constexpr qreal aspect = 16.0 / 9.0;
    static constexpr qreal playGlyph = 36;
    static constexpr int titleGap = 8;
    static constexpr int subtitleGap = 2;
    static constexpr qreal titleSize = 15;
    static constexpr qreal subtitleSize = 13;
    static constexpr qreal subtitleAlpha = 0.54;
};

// A resume card: 16:9 artwork with a play glyph and the progress along its bottom edge,
// the title and the subtitle below; one focusable, pressable unit.
class RecentCardWithHistory : public MediaFocusable {
    Q_OBJECT
public:
    RecentCardWithHistory(const HistoryEntry &entry, qreal width, std::function<void()> onTap, QWidget *parent = nullptr);

    // "Resume <title>, <subtitle>", digits localised where the kind asks for it.
    static QString semanticLabelFor(const HistoryEntry &entry);
};

}
