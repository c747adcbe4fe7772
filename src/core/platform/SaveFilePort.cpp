#include "SaveFilePort.h"

#include "base/PendingWaits.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace zel {
namespace {

// The dialog is a window of its own. Closed, it leaves no window with the keyboard
// where no window manager hands it back (a television): the window it was opened from
// takes the keyboard again, with the focus on the control that opened it.
void returnKeyboard(QWidget *window, QWidget *opener)
{
    if (opener && opener->isVisible())
        opener->setFocus(Qt::ActiveWindowFocusReason);
    if (window && window->isVisible())
        window->activateWindow();
}

}

QCoro::Task<std::optional<QString>> DialogSaveFilePort::chooseSavePath(QString suggestedName)
{
    const QPointer<QWidget> opener = QApplication::focusWidget();
    const QPointer<QWidget> window = opener ? opener->window() : QApplication::activeWindow();
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(suggestedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->open();
    std::optional<QString> chosen;
    try {
        // Not deleted on close: the choice is read once the wait resumes, after the close.
        const int result = co_await untilSignal(dialog.data(), &QDialog::finished);
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().constFirst();
        returnKeyboard(window, opener);
    } catch (const TaskCancelled &) {
        // Closed with the program: nothing was chosen.
    }
    // Resumed from the event loop or the tear-down, never from the dialog's own handler.
    delete dialog.data();
    co_return chosen;
}

}
