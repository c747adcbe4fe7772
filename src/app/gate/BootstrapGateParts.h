#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace zel {

// A pill button of the start-up gate: white when primary, faint glass otherwise, with
// a blue ring while focused or hovered. Enter, keypad Enter, Select and Space press it.
class GateButton : public QAbstractButton {
    Q_OBJECT
public:
    GateButton(const QString &label, bool primary, QWidget *parent = nullptr);

    bool isPrimary() const { return m_primary; }
    bool isHighlighted() const { return m_highlight; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    void setHighlight(bool highlight);

    bool m_primary = false;
    bool m_highlight = false;
};

// A thin bar filled from the start edge to the value; read as its label and the
// value in whole percent ("43%").
class GateProgressBar : public QWidget {
    Q_OBJECT
public:
    GateProgressBar(double value, const QString &label, QWidget *parent = nullptr);

    double value() const { return m_value; }
    static QString percentText(double value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0.0;
};

}
