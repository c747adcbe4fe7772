#pragma once

#include "platform/glass/surfaces/GlassSurface.h"

#include <QStringList>
#include <QWidget>
#include <functional>

namespace zel {

class VirtualCells;

struct LibraryRowGroupTokens {
    static constexpr qreal radius = 12;
    static constexpr int rowHeight = 64; // a library row's least height
    static constexpr int dividerIndent = 72;
    static constexpr qreal dividerAlpha = 0.12;
    static constexpr qreal lightFillAlpha = 0.9;
};

// A short list of rows on one grouped glass section, each row the focus item of its
// id inside the focus scope of the group.
class LibraryRowGroup final : public QWidget {
    Q_OBJECT
public:
    LibraryRowGroup(const QString &focusId, const QStringList &rowIds, const QList<QWidget *> &rows,
                    QWidget *parent = nullptr);
};

// A list of any length on one flat glass panel: only the rows near what is visible
// exist, each keyed by its row id (the focus item of that id inside the group's scope),
// with hairlines between them.
class SliverLibraryRowGroup final : public GlassSurface {
    Q_OBJECT
public:
    using RowBuilder = std::function<QWidget *(int index)>;

    SliverLibraryRowGroup(const QString &focusId, QStringList rowIds, RowBuilder builder, QWidget *parent = nullptr);

    VirtualCells *cells() const { return m_cells; }
    // The built row of the id, or nullptr (not built, or no longer among the ids).
    QWidget *row(const QString &rowId) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_rowIds;
    VirtualCells *m_cells = nullptr;
};

}
