#pragma once

#include "core/widgets/controls/AppListTile.h"

namespace zel {

struct PickerCheckTokens {
    static constexpr qreal checkSize = 20;
};

// The check mark of a chosen option, in the accent colour.
class PickerCheckmark : public QWidget {
    Q_OBJECT
public:
    explicit PickerCheckmark(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One option of a picker: a glass list tile with a trailing check mark when selected,
// read as one node with its selected state.
class PickerCheckTile : public AppListTile {
    Q_OBJECT
public:
    PickerCheckTile(const QString &title, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }

    QAccessible::State semanticsState() const override;
    QString semanticsLabel() const override;

protected:
    bool isActivationKey(const QKeyEvent *event) const override;

private:
    bool m_selected = false;
};

}
