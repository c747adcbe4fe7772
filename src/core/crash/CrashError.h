#pragma once

#include <QString>
#include <optional>

namespace zel {

// An error as the crash reporter receives it: the kind of failure and its text.
struct CrashError {
    QString type;
    QString message;
    std::optional<QString> stackTrace;
    bool fatal = false;
    // Reported by the framework (Qt's own critical messages) rather than thrown.
    bool fromFramework = false;
};

// The exception being handled, as a crash error; call it inside a catch block.
CrashError crashErrorOfCurrentException(bool fatal);

}
