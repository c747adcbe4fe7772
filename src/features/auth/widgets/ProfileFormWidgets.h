#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QWidget>
#include <functional>

namespace zel {

class MediaFocusable;

struct ProfileFormWidgetsTokens {
    static constexpr int optionCount = 10;
    static constexpr int optionSize = 64;
    static constexpr int optionGap = 14;
    static constexpr qreal optionRadius = 32;
    static constexpr qreal ringWidth = 3;
    static constexpr qreal checkGlyph = 16;
    static constexpr qreal checkPadding = 2;
    static constexpr qreal checkOutset = 2;
    static constexpr int messagePadding = 24;
    static constexpr qreal messageIcon = 48;
    static constexpr qreal messageIconAlpha = 0.6;
    static constexpr int messageGap = 16;
    static constexpr qreal messageTitleSize = 20;
    static constexpr int messageTextGap = 8;
    static constexpr qreal messageBodySize = 15;
    static constexpr qreal messageBodyAlpha = 0.6;
    static constexpr int messageActionGap = 24;
    static constexpr int messageActionWidth = 160;
};

// The seed of built-in picture `index` (0 to 9), shared by every place that shows it.
qint64 profileAvatarSeed(int index);

// The ten built-in profile pictures in a wrapping grid; the chosen one has a ring and a
// check badge. Arrows move between them, select chooses.
class ProfileAvatarPicker : public QWidget {
    Q_OBJECT
public:
    ProfileAvatarPicker(int selected, std::function<void(int)> onSelect, QWidget *parent = nullptr);
    void setSelected(int selected);
    int selected() const { return m_selected; }
    QList<MediaFocusable *> options() const { return m_options; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    int m_selected = 0;
    std::function<void(int)> m_onSelect;
    QList<MediaFocusable *> m_options;
};

// A centred message of the profile pages: an icon, a title, an optional message and a
// secondary action.
class ProfileMessageState : public QWidget {
    Q_OBJECT
public:
    ProfileMessageState(GlassGlyph glyph, const QString &title, const QString &message, const QString &actionLabel,
                        std::function<void()> onAction, QWidget *parent = nullptr);
};

}
