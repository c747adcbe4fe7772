#pragma once

#include "core/playback/series/SeriesNavigation.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace zel {

struct EpisodePickerSheetTokens {
    static constexpr int chipSpacing = 8;
    static constexpr int listGap = 12;
    static constexpr double watched = 0.9;
    static constexpr int progressHeight = 3;
    static constexpr qreal progressRadius = 2;
};

// The seasons of the current episode's series as chips over the chosen season's
// episodes. A row shows a check once 90 % of the episode was seen, else a play icon, and
// a thin bar while it is partly seen. Picking a row hands its location to onPick, then
// the sheet closes.
class EpisodePickerSheet : public QWidget {
    Q_OBJECT
public:
    using ProgressFor = std::function<double(const QString &episodeId)>;
    using OnPick = std::function<void(const EpisodeLocation &)>;

    EpisodePickerSheet(EpisodeLocation location, ProgressFor progressFor, OnPick onPick, QWidget *parent = nullptr);

    static void show(QWidget *context, const EpisodeLocation &location, ProgressFor progressFor, OnPick onPick);

    qsizetype seasonIndex() const { return m_seasonIndex; }
    void setSeasonIndex(qsizetype index);

private:
    void rebuildList();

    EpisodeLocation m_location;
    ProgressFor m_progressFor;
    OnPick m_onPick;
    qsizetype m_seasonIndex = 0;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_list;
};

}
