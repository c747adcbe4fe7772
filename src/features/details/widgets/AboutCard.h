#pragma once

#include "platform/glass/surfaces/GlassSurface.h"

namespace zel {

class AppTextButton;
class GlassLabel;
class MediaItem;

struct AboutCardTokens {
    static constexpr qreal radius = 12;
    static constexpr int cardPadding = 16;
    static constexpr int innerPadding = 16;
    static constexpr int avatar = 48;
    static constexpr int gap = 12;
    static constexpr qreal titleSize = 17;
    static constexpr qreal textSize = 14;
    static constexpr qreal textAlpha = 0.7;
    static constexpr qreal lineHeight = 1.4;
    static constexpr int collapsedLines = 4;
    static constexpr int noteGap = 8;
    static constexpr qreal noteSize = 12;
    static constexpr qreal noteAlpha = 0.55;
};

// The "About" card: the item's round artwork and "About", the text (four lines until
// "More" expands it when expandable) and an optional note such as "AI-generated summary".
class AboutCard : public GlassSurface {
    Q_OBJECT
public:
    AboutCard(const MediaItem &item, const QString &text, bool expandable, const QString &note = QString(),
              QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

private:
    GlassLabel *m_text = nullptr;
    AppTextButton *m_toggle = nullptr;
    bool m_expanded = false;
};

}
