#pragma once

#include <QJsonObject>
#include <QString>

namespace zel::test {

class WholeApp;
struct AppState;

// A control of the running application a step walks to: by its object name, by the text
// it shows, or by the start of that text (a card names its title first).
struct Control {
    QJsonObject sought;

    static Control named(const QString &name);
    static Control showing(const QString &text);
    static Control startingWith(const QString &prefix);

    // Whether the focused control of the state is this one.
    bool isFocused(const AppState &state) const;
};

// Moves the focus to the control with the arrow keys alone, as a remote does, one press
// at a time and each on the control seen focused: towards the navigation first when the
// control is on its other side, else along the page's rows first and across them then.
// A press that leads nowhere new is not made twice from the same control, so the walk
// goes round what does not lead on. False when the control is not shown or was not
// reached within the presses.
bool walkTo(WholeApp &app, const Control &control, int presses = 60);

// Walks to the control and presses Return on it (walked to again if the focus moved
// before the key arrived).
bool activate(WholeApp &app, const Control &control);

}
