#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

struct DpadTabBarTokens {
    static constexpr qreal frameRadius = 32;
    static constexpr int cursorInset = 4;
    static constexpr qreal cursorRadius = 24;
    static constexpr qreal cursorBorder = 2;
    static constexpr qreal cursorAlpha = 0.85;
};

// A focusable bar of `count` equal slots: arrow keys move a cursor in reading order,
// an activation key selects the cursor's slot. Over a plain content widget it draws the
// cursor ring itself; a content that draws its own cursor gets it through the cursor
// callback instead (nothing while the bar is not focused).
class DpadTabBar : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    using OnSelected = std::function<void(int index)>;
    using CursorPresenter = std::function<void(std::optional<int> cursor)>;

    DpadTabBar(int selectedIndex, int count, OnSelected onSelected, QWidget *content,
               CursorPresenter presentCursor = nullptr, QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    void setCount(int count);
    void setSemanticLabel(const QString &label);

    int selectedIndex() const { return m_selected; }
    int cursor() const { return m_cursor; }
    // Focused in key-driven modality: the cursor is on show.
    bool isFocusShown() const { return m_focused; }

    QAccessible::Role semanticsRole() const override { return QAccessible::PageTabList; }
    QString semanticsLabel() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeCursorRing();

    int m_selected = 0;
    int m_count = 0;
    int m_cursor = 0;
    bool m_focused = false;
    OnSelected m_onSelected;
    QWidget *m_content = nullptr;
    CursorPresenter m_presentCursor;
    QWidget *m_cursorRing = nullptr;
    QString m_label;
};

}
