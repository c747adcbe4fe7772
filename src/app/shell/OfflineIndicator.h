#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QWidget>

namespace zel {

class ConnectivityStatus;

struct OfflineIndicatorTokens {
    static constexpr int topPadding = 8;
    static constexpr qreal radius = 16;
    static constexpr int paddingHorizontal = 12;
    static constexpr int paddingVertical = 6;
    static constexpr int iconSize = 14;
    static constexpr int gap = 6;
    static constexpr int textWeight = 600;
};

// A glass pill at the top centre saying the device is offline; nothing while online.
// It takes no clicks: the page under it stays usable. A reader finds it as a text while
// it shows and hears it when it appears.
class OfflineIndicator : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    explicit OfflineIndicator(ConnectivityStatus &connectivity, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QAccessible::Role semanticsRole() const override { return QAccessible::StaticText; }
    QString semanticsLabel() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QFont labelFont() const;

    ConnectivityStatus &m_connectivity;
};

}
