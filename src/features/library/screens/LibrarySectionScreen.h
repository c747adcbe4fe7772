#pragma once

#include "core/library/LibraryEntry.h"
#include "features/library/data/LibraryViewOptions.h"
#include "platform/router/Page.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class LibraryController;
class PageTitle;

struct LibrarySectionScreenTokens {
    static constexpr int barGap = 16;
    static constexpr int bottomGap = 16;
    static constexpr int bottomClearance = 96 + 24;
    static constexpr int shimmerRows = 5;
    static constexpr int shimmerRowPadding = 8;
    static constexpr QSize shimmerResumeBlock{140, 78};
    static constexpr QSize shimmerBlock{48, 48};
    static constexpr qreal shimmerRadius = 14;
    static constexpr int shimmerGap = 12;
    static constexpr int shimmerLineHeight = 12;
    static constexpr int shimmerLineGap = 8;
    static constexpr qreal shimmerShortLine = 0.6;
    static constexpr int resumeRowPadding = 8;
    static constexpr int resumeRowMinHeight = 78;
    static constexpr qreal resumeRowRadius = 14;
    static constexpr QSize resumeArt{140, 78};
    static constexpr qreal resumeArtRadius = 12;
    static constexpr int resumeGap = 12;
    static constexpr qreal resumeTitleSize = 15;
    static constexpr qreal resumeSubtitleSize = 13;
    static constexpr qreal resumeSubtitleAlpha = 0.6;
    static constexpr int playlistArtSize = 48;
    static constexpr qreal playlistArtRadius = 8;
};

// One library list at "/library/<section>": continue watching, My List, likes or the
// playlists, with the kind filter and the order taken from the location. A change of
// filter or order replaces the location (Back leaves the section); the screen keeps no
// filter state of its own. F5 loads the list again.
class LibrarySectionScreen final : public QWidget, public RouteAware {
    Q_OBJECT
public:
    // Without a controller the screen makes one and disposes it at its end.
    LibrarySectionScreen(QString section, LibraryViewOptions options, LibraryController *controller = nullptr,
                         QWidget *parent = nullptr);
    ~LibrarySectionScreen() override;

    LibraryController *controller() const { return m_controller; }
    const LibraryViewOptions &options() const { return m_options; }
    QString title() const;
    // The option change of the chips, the sort menu and "All".
    void changeOptions(const LibraryViewOptions &options);
    // The location's query changed: the options follow it.
    void setRouteState(const RouteState &state) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    QWidget *buildHeader(bool ready, const QList<LibraryEntry> &visible);
    QWidget *buildBody(bool ready, const QList<LibraryEntry> &visible);
    QWidget *buildList(const QList<LibraryEntry> &visible, int padding);
    QWidget *buildContinueList(const QList<LibraryEntry> &entries);
    QWidget *buildPlaylistRows(const QList<LibraryEntry> &entries);
    QWidget *buildSongRows(const QList<LibraryEntry> &entries);
    QWidget *buildEmptyState();
    QWidget *buildShimmer(int padding) const;
    void resume(const LibraryEntry &entry);
    void refresh();
    int sidePadding() const;

    QString m_section;
    LibraryViewOptions m_options;
    LibraryController *m_controller;
    bool m_ownsController;
    PageTitle *m_pageTitle;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_page;
};

}
