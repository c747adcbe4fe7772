#pragma once

#include <QWidget>

namespace zel {

struct DownloadProgressBarTokens {
    static constexpr int height = 4;
    static constexpr qreal radius = 2;
    static constexpr qreal trackAlpha = 0.16;
};

// A thin bar in the accent colour, filled from the leading edge.
class DownloadProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit DownloadProgressBar(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Repaints only when the filled width changes.
    void setValue(double value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
};

}
