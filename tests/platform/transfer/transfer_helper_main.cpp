// A separate process that downloads one file until it is killed: the file downloader
// test kills it mid-transfer and resumes the download in its own process.
#include "platform/transfer/FileDownloader.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    zel::FileDownloaderOptions options;
    options.baseDirectory = args[1];
    options.sharedDirectory = args[2];
    options.databasePath = args[3];
    zel::FileDownloader downloader(options);
    zel::TransferTask task;
    task.taskId = QStringLiteral("killed");
    task.url = args[4];
    task.filename = QStringLiteral("killed.bin");
    task.directory = task.group = QStringLiteral("zel_downloads");
    task.metaData = QStringLiteral("{}");
    if (!downloader.enqueue(task))
        return 3;
    return app.exec();
}
