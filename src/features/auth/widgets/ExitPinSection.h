#pragma once

#include <QWidget>
#include <functional>

namespace zel {

struct ExitPinSectionTokens {
    static constexpr int headerGap = 8;
    static constexpr int actionGap = 12;
};

// The profile editor's exit-PIN section: a header, a row saying whether a PIN is set
// and what it does, and the set-or-change and delete actions.
class ExitPinSection : public QWidget {
    Q_OBJECT
public:
    static constexpr char setActionName[] = "exit-pin-set-action";
    static constexpr char removeActionName[] = "exit-pin-remove-action";

    ExitPinSection(bool hasPin, std::function<void()> onSetOrChange, std::function<void()> onRemove,
                   QWidget *parent = nullptr);
};

}
