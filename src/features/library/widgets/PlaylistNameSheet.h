#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace zel {

struct PlaylistNameSheetTokens {
    static constexpr qreal titleSize = 22;
    static constexpr int titleGap = 16;
    static constexpr int saveGap = 20;
    static constexpr int saveWidth = 160;
};

// Asks for a playlist's name in a bottom sheet: a title, a text field (starting with
// the initial name) and Save, which stays disabled while the trimmed text is empty.
struct PlaylistNameSheet {
    static constexpr char fieldName[] = "playlist-name-field";
    static constexpr char saveName[] = "playlist-name-save";

    // The trimmed name saved, or nothing when the sheet was dismissed or the keyboard
    // submitted an empty name.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, QString title, QString initialName = QString());
};

}
