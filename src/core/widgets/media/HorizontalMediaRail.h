#pragma once

#include "core/focus/FocusFrameOverlay.h"

#include <QInputDevice>
#include <QScrollArea>
#include <functional>
#include <optional>

namespace zel {

class VirtualCells;

struct HorizontalMediaRailTokens {
    static constexpr int spacing = 20;
    // Room around the cards for the focus ring of the first, the last and every card's
    // top and bottom: the rail's edges never cut a ring.
    static constexpr int ringRoom = FocusFrameTokens::outset;
    static constexpr int velocityWindowMs = 80;
};

// A horizontally scrolling row of cards. Only the cards in view (and a little beyond)
// exist; each is an item of the enclosing focus section. Its scroll offset is kept in
// the page's storage under "rail:" + id. A mouse can drag it; a mouse fling settles on
// the snap stride when one is given, while trackpad and touch scrolling stay free.
class HorizontalMediaRail : public QScrollArea {
    Q_OBJECT
public:
    struct Options {
        QString railId;
        int height = 0;
        int itemCount = 0;
        qreal itemWidth = 0;
        std::function<QWidget *(int index)> itemBuilder;
        qreal snapStride = 0;
        // Impression reporting: the content type and item id of each card, and where to
        // report a card that was built.
        QStringList contentTypes;
        QStringList itemIds;
        std::function<void(const QString &contentType, const QString &itemId, int index, const QString &railId)> onCardBuilt;
    };

    explicit HorizontalMediaRail(Options options, QWidget *parent = nullptr);

    QString storageKey() const { return QStringLiteral("rail:") + m_options.railId; }
    VirtualCells *cells() const { return m_cells; }
    // The kind of the last pointer that pressed the rail.
    std::optional<QInputDevice::DeviceType> lastPointer() const { return m_lastPointer; }
    int offset() const;
    void setOffset(int offset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cellBuilt(int index, QWidget *cell);
    void watchForDrags(QWidget *widget);
    bool handleMouse(QWidget *target, QMouseEvent *event);
    void endDrag();
    // Lets the pressed card know it was not tapped, past this rail's own filter.
    void sendToPressTarget(QMouseEvent *event);
    qreal velocity() const;

    Options m_options;
    QWidget *m_content = nullptr;
    VirtualCells *m_cells = nullptr;
    std::optional<QInputDevice::DeviceType> m_lastPointer;
    bool m_restored = false;

    // The drag in progress.
    QPointer<QWidget> m_pressTarget;
    QPointF m_pressGlobal;
    int m_pressOffset = 0;
    bool m_dragging = false;
    bool m_synthesizing = false;
    QList<QPair<qint64, qreal>> m_samples; // (timestamp ms, global x)
};

}
