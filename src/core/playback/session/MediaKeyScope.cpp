/*
 * Wraps a child widget and binds three media keys to shortcuts that drive the player. Each
 * activation first passes isActionEnabled(), then invoke() toggles playback or seeks by a distance
 * that depends on the kind of the current queue item.
 */
#include "MediaKeyScope.h"

#include "core/playback/PlaybackController.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>
#include <variant>

namespace zel {
namespace {

// Read-only text fields do not count, so the keys keep working there; a spin box counts in any
// state.
bool isEditableTextWidget(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

bool editableTextHasFocus()
{
    // Climbs from the focused widget through its parents, since focus may sit on an inner part of
    // an editor. Without a focused widget the answer is false.
    for (const QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (isEditableTextWidget(widget))
            return true;
    }
    return false;
}

}

bool isMediaKey(int key)
{
    return key == Qt::Key_MediaTogglePlayPause || key == Qt::Key_AudioForward || key == Qt::Key_AudioRewind;
}

// Returns a distance without direction; invoke() adds the sign. A series gives 15 s both ways, a
// podcast 30 s forward and 15 s back.
std::chrono::seconds mediaKeySkip(MediaKind kind, MediaKeyCommand command)
{
    using namespace std::chrono_literals;
    const bool longForm = kind == MediaKind::movie || kind == MediaKind::series;
    switch (command) {
    case MediaKeyCommand::playPause:
        return 0s;
    case MediaKeyCommand::fastForward:
        return kind == MediaKind::podcast ? 30s : longForm ? 15s : 10s;
    case MediaKeyCommand::rewind:
        return kind == MediaKind::podcast || longForm ? 15s : 10s;
    }
    return 0s;
}

MediaKeyScope::MediaKeyScope(QWidget *child, ControllerProvider controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    for (const auto &[key, command] : {std::pair{Qt::Key_MediaTogglePlayPause, MediaKeyCommand::playPause},
                                       std::pair{Qt::Key_AudioForward, MediaKeyCommand::fastForward},
                                       std::pair{Qt::Key_AudioRewind, MediaKeyCommand::rewind}}) {
        auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(key)), this);
        // The shortcut fires only while focus is on this widget or one of its descendants, which
        // includes the wrapped child.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = command] {
            if (isActionEnabled())
                invoke(command);
        });
    }
}

bool MediaKeyScope::isActionEnabled() const
{
    // The switch is tested first, so the controller provider is not called while the action is
    // off.
    return m_actionEnabled && !std::holds_alternative<PlaybackIdle>(m_controller().phase()) && !editableTextHasFocus();
}

void MediaKeyScope::invoke(MediaKeyCommand command)
{
    PlaybackController &controller = m_controller();
    // Handled before the queue is read, because toggling needs no current item.
    if (command == MediaKeyCommand::playPause) {
        controller.toggle();
        return;
    }
    const std::chrono::microseconds skip = mediaKeySkip(controller.queue().current().kind(), command);
    // Rewinding a movie passes -15 s, that is -15,000,000 µs, as a relative seek.
    controller.seekBy(command == MediaKeyCommand::rewind ? -skip : skip);
}

}
