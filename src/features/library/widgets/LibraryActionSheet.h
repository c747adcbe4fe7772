#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace zel {

struct LibraryAction {
    QString key; // the object name of its row
    QString label;
    GlassGlyph glyph = GlassGlyph::none;
    bool destructive = false; // icon and text in the system red
};

// A bottom sheet of actions on one grouped glass section, with an optional title and
// a "Cancel" row under the actions. Choosing an action closes the sheet.
struct LibraryActionSheet {
    // The index of the chosen action; nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<int>> show(QWidget *context, QString title, QList<LibraryAction> actions,
                                                QString cancelLabel = QString());
};

}
