#pragma once

#include "core/models/MediaKind.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace zel {

struct AppLocalizations;
class GlassListTile;

// One row of the library hub's category list: a library section (with an optional
// kind filter) or a plain route outside the library.
struct LibraryCategory {
    QString id;
    int icon = 0; // a code point of the library's icon table
    QString (*label)(const AppLocalizations &l10n);
    std::optional<QString> section;
    std::optional<MediaKind> kind;
    std::optional<QString> route;

    // "/library/<section>", with "?kind=<name>" when a kind is set; none without a section.
    std::optional<QString> sectionLocation() const;
};

// The hub's six categories, in order.
const QList<LibraryCategory> &libraryCategories();

struct LibraryCategoryListTokens {
    static constexpr int twoColumnsFrom = 600;
    static constexpr int threeColumnsFrom = 1024;
    static constexpr int columnGap = 16;
    static constexpr qreal iconAlpha = 0.85;
    static constexpr qreal countAlpha = 0.54;
    static constexpr qreal countSize = 14;
    static constexpr int trailingGap = 8;
};

// The categories in 1, 2 or 3 grouped glass columns by width, each row a focus item
// "library-category-<id>" of the scope "library-hub:categories", showing its count
// (digits localised) when above 0 and a chevron along the reading direction.
class LibraryCategoryList final : public QWidget {
    Q_OBJECT
public:
    LibraryCategoryList(QList<LibraryCategory> categories, std::function<void(const LibraryCategory &)> onOpen,
                        QHash<QString, int> counts = {}, QWidget *parent = nullptr);

    // Shows these counts instead, keeping the focus where it is.
    void setCounts(const QHash<QString, int> &counts);

    static int columnsFor(int width);
    int columns() const { return m_columns; }
    // The rows of each column, by category id.
    QList<QStringList> columnIds() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut(int columns);
    GlassListTile *row(const LibraryCategory &category);

    QList<LibraryCategory> m_categories;
    std::function<void(const LibraryCategory &)> m_onOpen;
    QHash<QString, int> m_counts;
    QHBoxLayout *m_row = nullptr;
    QList<QWidget *> m_groups;
    int m_columns = 0;
};

}
