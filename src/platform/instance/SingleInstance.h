#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace zel {

// Keeps one process per set of stores. The first start locks a file in the runtime
// folder and listens on a local socket beside it; a later start on the same stores
// finds the lock and hands its arguments over that socket instead of running. The
// lock alone keeps a second process away even where nothing answers on the socket.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        primary,    // this process owns the stores
        handedOver, // the running process took the arguments; this one ends
        refused,    // another process holds the stores and did not take them
    };

    // `name` names the stores; the lock file and the socket are named after it inside
    // `runtimeDirectory`.
    SingleInstance(QString runtimeDirectory, QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the stores or hands the arguments to the process that has them. Runs
    // before the event loop; a hand-over waits for the running process's answer.
    Outcome claim(const QStringList &arguments);
    // Why the stores were refused, for the person who started the program.
    QString refusal() const { return m_refusal; }

    // The name of the stores in the default configuration and data folders (the
    // application's names must be set).
    static QString storesName();
    // The user's runtime folder, or "runtime" in the application's data folder (owner
    // only) when the system offers none that is this user's alone.
    static QString defaultRuntimeDirectory();

signals:
    // A later start handed over its arguments (without the program path).
    void argumentsReceived(const QStringList &arguments);
    // A later start handed over more than a hand-over may carry (a link of tens of
    // thousands of characters): it was refused and told so.
    void overLongHandOverRefused();

private:
    enum class Answer { taken, tooLong, none };

    bool listen();
    Answer handOver(const QStringList &arguments);
    static Answer answerOf(const QByteArray &answer);
    void accept();
    void read(QLocalSocket *socket);

    QString m_directory;
    QString m_name;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    QString m_refusal;
};

}
