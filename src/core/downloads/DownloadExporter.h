#pragma once

#include "base/AppException.h"
#include "DownloadItem.h"

#include <QCoroTask>

namespace zel {

class SaveFilePort;

// An export that did not happen; its text form is "ExportFailure(<message>)".
class ExportFailure : public AppException {
public:
    explicit ExportFailure(const QString &message)
        : AppException(QStringLiteral("ExportFailure(") + message + QLatin1Char(')')), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A readable file name for a copy: the trimmed title (else the id) with \ / : * ? " < > |
// replaced by "_", and the file's own extension (".mp4" for movies and series, ".mp3"
// for the rest when the file has none).
QString suggestedExportFilename(const DownloadItem &item);

// "Save a copy": the user picks where, the finished file is copied there.
struct DownloadExporter {
    // False when the user closed the dialog; throws ExportFailure otherwise.
    static QCoro::Task<bool> exportItem(DownloadItem item, SaveFilePort &port);
};

}
