#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zel {

class ClockTimer;
class GlassLabel;
class PinDots;

struct PinPadAccepted {};
struct PinPadRejected {
    QString message;
};
struct PinPadLocked {
    std::chrono::milliseconds remaining{0};
};
using PinPadResult = std::variant<PinPadAccepted, PinPadRejected, PinPadLocked>;

struct ProfilePinPadTokens {
    static constexpr qreal subtitleSize = 15;
    static constexpr qreal subtitleAlpha = 0.6;
    static constexpr qreal statusSize = 13;
    static constexpr int sectionGap = 16;
    static constexpr int keyGap = 10;
    static constexpr int keyWidth = 72;
    static constexpr std::chrono::milliseconds successHold{450};
    static constexpr std::chrono::seconds tick{1};
    static constexpr std::chrono::seconds shortestLock{1};
};

// Four dots over a keypad of digits, backspace and Cancel. Typed digits and Backspace
// work as the keys do. A fourth digit submits the entry; after it was accepted and
// during a lock, input is ignored. A lock counts down every second.
class ProfilePinPad : public QWidget {
    Q_OBJECT
public:
    // Checks one complete entry.
    using Submit = std::function<PinPadResult(const QString &pin)>;

    static constexpr char digitNamePrefix[] = "pin-digit-";
    static constexpr char backspaceName[] = "pin-backspace";
    static constexpr char cancelName[] = "pin-cancel";
    static constexpr char statusName[] = "pin-status";

    // With showsSuccess, an accepted entry shows the success mark for a moment first.
    ProfilePinPad(const QString &subtitle, Submit submit, bool showsSuccess,
                  std::optional<std::chrono::milliseconds> lock = std::nullopt, QWidget *parent = nullptr);
    ~ProfilePinPad() override;

    void setSubtitle(const QString &subtitle);
    QString statusText() const;
    int enteredDigits() const { return int(m_digits.size()); }
    bool isLocked() const { return m_lockLeft.has_value(); }

    // m:ss of the time rounded up to whole seconds, in the active language's digits.
    static QString countdownText(std::chrono::milliseconds remaining);

signals:
    void accepted();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool acceptsInput() const;
    void pressDigit(int digit);
    void pressBackspace();
    void submitEntry();
    void startLock(std::chrono::milliseconds remaining);
    void tickLock();
    void refresh();

    Submit m_submit;
    bool m_showsSuccess;
    QString m_digits;
    QString m_error;
    bool m_accepted = false;
    std::optional<std::chrono::milliseconds> m_lockLeft;
    GlassLabel *m_subtitle;
    PinDots *m_dots;
    GlassLabel *m_status;
    std::unique_ptr<ClockTimer> m_lockTimer;
    std::unique_ptr<ClockTimer> m_successTimer;
};

}
