#pragma once

#include <QHash>
#include <QWidget>

namespace zel {

class AppChip;
class DownloadsController;
class GlassTextField;

struct DownloadFilterBarTokens {
    static constexpr int searchHeight = 44;
    static constexpr int chipGap = 8;
    static constexpr int rowGap = 8;
};

// The downloads page's filters: a search field, a row of kind chips and a row of status
// chips with "Clear filters" while any filter is set. Chips set their value; they never
// toggle. Shows the controller's filters whenever it changes.
class DownloadFilterBar final : public QWidget {
    Q_OBJECT
public:
    explicit DownloadFilterBar(DownloadsController &controller, QWidget *parent = nullptr);

    GlassTextField *searchField() const { return m_search; }
    // Selection and the clear button follow the controller's current filters.
    void sync();

private:
    QWidget *chipRow(const QString &name, const QList<QPair<QString, std::function<void()>>> &chips,
                     QList<AppChip *> &out, QWidget *trailing = nullptr);

    DownloadsController &m_controller;
    GlassTextField *m_search = nullptr;
    QList<AppChip *> m_kindChips;
    QList<AppChip *> m_statusChips;
    QWidget *m_clear = nullptr;
};

}
