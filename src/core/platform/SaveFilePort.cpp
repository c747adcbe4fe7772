#include "SaveFilePort.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QCoroSignal>

namespace zel {

QCoro::Task<std::optional<QString>> DialogSaveFilePort::chooseSavePath(QString suggestedName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(suggestedName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

}
