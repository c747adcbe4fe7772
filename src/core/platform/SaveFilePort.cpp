#include "SaveFilePort.h"

#include "base/PendingWaits.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace zel {

QCoro::Task<std::optional<QString>> DialogSaveFilePort::chooseSavePath(QString suggestedName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(suggestedName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->open();
    int result = QDialog::Rejected;
    try {
        result = co_await untilSignal(dialog.data(), &QDialog::finished);
    } catch (const TaskCancelled &) {
        // Closed with the program: nothing was chosen.
    }
    if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

}
