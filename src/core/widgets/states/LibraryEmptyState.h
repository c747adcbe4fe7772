#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QWidget>
#include <functional>

namespace zel {

class AppButton;

struct LibraryEmptyStateTokens {
    static constexpr int maxWidth = 420;
    static constexpr int paddingHorizontal = 32;
    static constexpr int paddingVertical = 40;
    static constexpr qreal iconSize = 48;
    static constexpr qreal iconAlpha = 0.38;
    static constexpr int gapAfterIcon = 16;
    static constexpr qreal titleSize = 17;
    static constexpr int gapAfterTitle = 8;
    static constexpr qreal messageSize = 14;
    static constexpr qreal messageAlpha = 0.6;
    static constexpr int gapBeforeAction = 20;
    static constexpr int actionWidth = 160;
};

// The optional button under an empty library list: shown only with a label and a
// callback; primary when prominent, secondary otherwise.
struct LibraryEmptyStateAction {
    QString label;
    std::function<void()> onPressed;
    GlassGlyph icon = GlassGlyph::none;
    bool prominent = false;
};

// What a library list shows when it holds nothing: a centred column (at most 420 wide)
// of icon, title, message and an optional action.
class LibraryEmptyState : public QWidget {
    Q_OBJECT
public:
    LibraryEmptyState(GlassGlyph icon, const QString &title, const QString &message,
                      LibraryEmptyStateAction action = {}, QWidget *parent = nullptr);

    // Null when no action was given.
    AppButton *actionButton() const { return m_action; }

private:
    AppButton *m_action = nullptr;
};

}
