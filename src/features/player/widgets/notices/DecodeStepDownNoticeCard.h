#pragma once

#include <QWidget>
#include <functional>

namespace zel {

// Says that playback stepped down to a lighter quality to stay smooth ("Switched to
// HD - 720p to keep the video smooth"), with Undo and a dismiss button.
class DecodeStepDownNoticeCard : public QWidget {
    Q_OBJECT
public:
    DecodeStepDownNoticeCard(const QString &qualityLabel, std::function<void()> onUndo, std::function<void()> onDismiss,
                             QWidget *parent = nullptr);
};

}
