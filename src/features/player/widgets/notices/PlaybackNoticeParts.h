#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace zel {

class AppButton;
class GlassLabel;
class GlassSurface;

// A notice's leading icon at 70 % of the text colour.
class NoticeIcon final : public QWidget {
    Q_OBJECT
public:
    explicit NoticeIcon(GlassGlyph glyph, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassGlyph m_glyph{};
};

// The glass card every playback notice sits on, filling `owner`.
GlassSurface *playbackNoticeCard(QWidget *owner);
// The notice's message at 70 %, wrapped.
GlassLabel *playbackNoticeMessage(const QString &text);

// Runs a notice button's task one press at a time: while it runs the button shows busy
// and further presses do nothing; afterwards, if the button still lives, it is
// pressable again, and a failure goes on to the caller.
QCoro::Task<void> runNoticeAction(QPointer<AppButton> button, std::function<QCoro::Task<void>()> run);

}
