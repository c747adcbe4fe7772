#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class ExploreSongRow;
class MediaItem;
class VirtualCells;

// A column of item rows of one height, one focus section; only the rows near what is
// visible exist, as in the kit's grid, so a long result page or rail page stays cheap.
// Each row is the section item of its media item's id and is named
// sectionId + ":row:" + id.
class ExploreRowList : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<ExploreSongRow *(int index)>;

    ExploreRowList(const QString &sectionId, const QList<MediaItem> &items, int gap, Builder builder,
                   QWidget *parent = nullptr);

    VirtualCells *cells() const { return m_cells; }
    int rowHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_count = 0;
    int m_gap = 0;
    VirtualCells *m_cells = nullptr;
};

}
