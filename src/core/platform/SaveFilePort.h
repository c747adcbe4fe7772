#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace zel {

// Asks the user where to save a file.
class SaveFilePort {
public:
    virtual ~SaveFilePort() = default;
    // The chosen path, or nothing when the user closed the dialog.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName) = 0;
};

// The desktop's save dialog, starting in the user's downloads folder.
class DialogSaveFilePort final : public SaveFilePort {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName) override;
};

}
