#pragma once

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace zel {

class AppIconButton;

struct DownloadGroupSectionTokens {
    static constexpr qreal titleSize = 17;
    static constexpr int headerGap = 4;
    static constexpr int tileGap = 12;
};

// The downloads of one series or album under a header: the group's title, a chevron
// that shows or hides the tiles, and a button that deletes the whole group.
class DownloadGroupSection final : public QWidget {
    Q_OBJECT
public:
    DownloadGroupSection(const QString &name, const QString &title, bool expanded, std::function<void()> onToggle,
                         std::function<void()> onDelete, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // The column of tiles below the header, given only to an expanded section.
    void setTiles(QWidget *tiles);

private:
    bool m_expanded = false;
    QVBoxLayout *m_column = nullptr;
};

}
