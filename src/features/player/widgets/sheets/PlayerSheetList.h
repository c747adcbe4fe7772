#pragma once

#include <QScrollArea>

namespace zel {

struct PlayerSheetListTokens {
    // Of the window's height.
    static constexpr double maxHeightShare = 0.5;
};

// The scrolling list of a player sheet (the queue, a season's episodes): at most half
// as tall as the window it shows in, see-through over the sheet; short lists take only
// the height they need.
class PlayerSheetList : public QScrollArea {
    Q_OBJECT
public:
    explicit PlayerSheetList(QWidget *rows, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

}
