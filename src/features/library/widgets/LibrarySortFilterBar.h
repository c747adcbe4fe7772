#pragma once

#include "core/models/MediaKind.h"
#include "features/library/data/LibraryViewOptions.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace zel {

class AppButton;
class AppChip;

struct LibrarySortFilterBarTokens {
    static constexpr qreal controlHeight = 44;
    static constexpr qreal sortWidth = 168;
    static constexpr qreal maxHeightScale = 1.5;
    static constexpr qreal maxWidthScale = 1.3;
    static constexpr int chipGap = 8;
    static constexpr int linesGap = 12;
    static constexpr int chipsEndPadding = 8;
    static constexpr int menuWidth = 216;
};

// The kind chips ("All" and one per kind, when there is a choice to make or a filter to
// undo) and, on a line under them, the sort pull-down of a library section. Every choice
// goes out as new view options; the bar keeps no state of its own.
class LibrarySortFilterBar final : public QWidget {
    Q_OBJECT
public:
    LibrarySortFilterBar(const QString &focusId, const LibraryViewOptions &options, const QList<MediaKind> &kindsPresent,
                         std::function<void(const LibraryViewOptions &)> onChanged, int horizontalPadding,
                         QWidget *parent = nullptr);

    // The chip kinds in order; empty when no chips show.
    QList<MediaKind> chipKinds() const { return m_chipKinds; }
    bool showsChips() const { return m_showsChips; }
    AppButton *sortButton() const { return m_sort; }

    // The kinds of the chips after "All".
    static QList<MediaKind> chipKindsFor(const LibraryViewOptions &options, const QList<MediaKind> &kindsPresent);

private:
    void chooseSort();

    LibraryViewOptions m_options;
    std::function<void(const LibraryViewOptions &)> m_onChanged;
    QList<MediaKind> m_chipKinds;
    bool m_showsChips = false;
    AppButton *m_sort = nullptr;
};

}
