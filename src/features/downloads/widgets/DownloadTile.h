#pragma once

#include "core/downloads/DownloadItem.h"
#include "DownloadItemLabels.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/GlassSemantics.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <optional>

class QHBoxLayout;

namespace zel {

class AppIconButton;
class ArtworkImage;
class DownloadProgressBar;
class DownloadsController;
class GlassLabel;

struct DownloadTileTokens {
    static constexpr int paddingHorizontal = 12;
    static constexpr int paddingVertical = 10;
    static constexpr qreal radius = 12;
    static constexpr int artSize = 48;
    static constexpr qreal artRadius = 8;
    static constexpr int gap = 12;
    static constexpr int lineGap = 4;
    static constexpr qreal titleSize = 15;
    static constexpr qreal statusSize = 13;
    static constexpr qreal statusAlpha = 0.54;
};

// One download on the downloads page: artwork, title, the status line with its
// progress bar, and the actions its state allows. A new state of the same download is
// applied in place, so a progress event repaints this tile alone. The row takes key
// focus; a tap or an activation key on a finished download opens its title. A reader
// hears the title and the status line; a finished download reads as a button.
class DownloadTile final : public GlassSurface, public GlassSemantics {
    Q_OBJECT
public:
    DownloadTile(DownloadsController &controller, const DownloadItem &item, QWidget *parent = nullptr);

    const DownloadItem &item() const { return m_item; }
    void setItem(const DownloadItem &item);

    GlassLabel *statusLabel() const { return m_status; }
    DownloadProgressBar *progressBar() const { return m_progress; }
    // The action buttons, by object name ("download-pause-<id>", ...).
    QWidget *action(const QString &name) const;

    QAccessible::Role semanticsRole() const override { return opens() ? QAccessible::Button : QAccessible::ListItem; }
    QString semanticsLabel() const override;
    QAccessible::State semanticsState() const override;

signals:
    void deleteRequested(const QString &id);
    void queueSheetRequested(const QString &id);
    void exportRequested(const QString &id);
    void openRequested(const QString &id);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What decides the set of actions; progress alone leaves them as they are.
    struct ActionShape {
        DownloadItemStatus status{};
        DownloadHold hold = DownloadHold::none;
        bool fileExists = false;
        bool operator==(const ActionShape &) const = default;
    };
    // Only a finished download opens its title; rows in other states do not react.
    bool opens() const { return m_item.status == DownloadItemStatus::done; }
    std::optional<double> watchFraction(const DownloadItem &item) const;
    void applyLines(DownloadHold hold);
    void buildActions();
    AppIconButton *iconAction(const QString &kind, GlassGlyph glyph, const QString &label, std::function<void()> onPressed);

    DownloadsController &m_controller;
    DownloadItem m_item;
    std::optional<ActionShape> m_shape;
    std::optional<double> m_watch;
    ArtworkImage *m_art = nullptr;
    GlassLabel *m_title = nullptr;
    GlassLabel *m_status = nullptr;
    QWidget *m_changeSetting = nullptr;
    QHBoxLayout *m_statusRow = nullptr;
    DownloadProgressBar *m_progress = nullptr;
    QWidget *m_actions = nullptr;
    QHBoxLayout *m_actionsLayout = nullptr;
};

}
