#pragma once

#include "GlassOverlay.h"
#include "platform/glass/GlassSemantics.h"

#include <QAbstractButton>
#include <functional>

class QBoxLayout;

namespace zel {

class GlassLabel;

struct GlassDialogTokens {
    static constexpr qreal radius = 14;
    static constexpr int padding = 20;
    static constexpr int titleGap = 6;
    static constexpr qreal titleSize = 17;
    static constexpr qreal messageSize = 13;
    static constexpr qreal actionSize = 17;
    static constexpr int actionHeight = 44;
    static constexpr qreal dividerAlpha = 0.18;
    static constexpr qreal messageAlpha = 0.8;
    static constexpr qreal actionPressedAlpha = 0.1;
    // Room round the actions for the focus frame drawn outside each of them.
    static constexpr int actionInset = 6;
};

struct GlassDialogAction {
    QString label;
    bool destructive = false;
    bool isDefault = false;
    // The overlay closes with this value after onPressed ran.
    QVariant value;
    std::function<void()> onPressed;
};

// The kit's glass alert: a title, a message and a row (two actions) or a column of
// actions under a hairline, on an elevated surface of the standard quality.
class GlassDialog : public QWidget {
    Q_OBJECT
public:
    explicit GlassDialog(const QString &title, const QString &message, QList<GlassDialogAction> actions,
                         int width = 280, QWidget *parent = nullptr);

    // A dialog whose body is any widget instead of a message.
    void setBody(QWidget *body);
    QList<QAbstractButton *> actionButtons() const { return m_buttons; }

    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassLabel *m_title = nullptr;
    GlassLabel *m_message = nullptr;
    QBoxLayout *m_bodyLayout = nullptr;
    QList<QAbstractButton *> m_buttons;
    int m_width = 0;
};

// Centres a panel in the window over a dimmed barrier.
class GlassDialogEntry : public GlassOverlayEntry {
    Q_OBJECT
public:
    GlassDialogEntry(QWidget *panel, Options options);

protected:
    QRect panelGeometry(const QSize &area) const override;
};

}
