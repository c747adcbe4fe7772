#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace zel {

class AppIconButton;

class AppButton;

// What the bar's save button means.
enum class DetailSaveMode { favorite, watchlist, follow };

// One entry of the bar's "more" menu.
struct DetailMenuEntry {
    GlassGlyph glyph = GlassGlyph::none;
    QString label;
    std::function<void()> action;
    // Offline the entry stays listed, dimmed and named as unavailable offline.
    bool needsNetwork = false;
};

struct DetailActionBarTokens {
    static constexpr int gap = 10;
    static constexpr qreal focusRadius = 12;
};

// The row under a detail page's title: a primary play button (first D-pad focus of the
// page), then shuffle, save, download and more, each shown only when it has an action.
// A right click on play or download stands in for the long press (the method choice).
// Built while the service is out of reach, save and download (which need the service)
// and the menu entries that need the network are marked unavailable offline.
class DetailActionBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString sectionId;
        QString playLabel;
        std::function<void()> onPlay;
        bool playEnabled = true;
        std::function<void()> onPlayLongPress;
        std::function<void()> onShuffle;
        DetailSaveMode saveMode = DetailSaveMode::favorite;
        bool saved = false;
        std::function<void()> onSave;
        std::function<void()> onDownload;
        std::function<void()> onDownloadLongPress;
        bool downloadsUnavailable = false;
        QList<DetailMenuEntry> menu;
    };

    explicit DetailActionBar(Options options, QWidget *parent = nullptr);

    AppButton *playButton() const { return m_play; }
    // The control with that focus id ("play", "shuffle", "save", "download", "more").
    QWidget *control(const QString &id) const;
    int iconButtonCount() const;
    // Shows the save button for the new state (after a like, a follow or My List).
    void setSaved(bool saved);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppIconButton *addIconButton(const QString &id, GlassGlyph glyph, const QString &tooltip,
                                 std::function<void()> onPressed, std::function<void()> onLongPress = nullptr);
    void addControl(const QString &id, AppIconButton *button);
    void openMenu();

    Options m_options;
    AppButton *m_play = nullptr;
    bool m_offline = false;
    QList<QWidget *> m_icons;
};

}
