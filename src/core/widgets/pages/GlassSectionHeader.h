#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class AppChip;
class GlassLabel;

enum class SectionHeaderActionRole { link, action, destructive };

struct GlassSectionHeaderTokens {
    static constexpr qreal titleSize = 20;
    static constexpr int gap = 12;
    static constexpr qreal actionMaxWidthFraction = 0.45; // of the window width
    static constexpr int minHeight = 44;
};

// The title row above a rail or a section, with an optional action chip at the end: a
// link chip with a chevron along the reading order, a plain action, or a destructive
// chip. The action shows only with both a label and a callback.
class GlassSectionHeader : public QWidget {
    Q_OBJECT
public:
    GlassSectionHeader(const QString &title, const QString &actionLabel = QString(),
                       std::function<void()> onAction = nullptr,
                       SectionHeaderActionRole role = SectionHeaderActionRole::link, QWidget *parent = nullptr);

    GlassLabel *titleLabel() const { return m_title; }
    AppChip *actionChip() const { return m_action; }

protected:
    bool event(QEvent *event) override;

private:
    void limitAction();

    GlassLabel *m_title = nullptr;
    AppChip *m_action = nullptr;
};

}
