#pragma once

#include <QObject>
#include <optional>

namespace zel {

// Whether the user is driving the application with keys (keyboard, remote) or with a
// pointer. The last qualifying event decides: a key press makes it key driven, a
// pointer press, a scroll or the start of a pinch makes it pointer driven. No event is
// consumed.
class InputModality : public QObject {
    Q_OBJECT
public:
    // The process-wide instance, created on first use; it starts listening then.
    static InputModality &instance();

    // Absent until the first qualifying event.
    std::optional<bool> keyDriven() const { return m_keyDriven; }
    // Key driven when known; before any event the traditional (keyboard) highlight
    // applies, so it answers true.
    bool isKeyDriven() const { return m_keyDriven.value_or(true); }

    // Test seam: sets the state as if an event had been seen (nullopt: none yet).
    void setKeyDriven(std::optional<bool> keyDriven);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputModality();

    std::optional<bool> m_keyDriven;
};

}
