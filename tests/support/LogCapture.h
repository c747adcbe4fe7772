#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace zel::test {

// Records the messages of one logging category while alive; messages of other
// categories go on to the handler that was installed before. One capture at a time.
class LogCapture {
public:
    explicit LogCapture(QByteArray category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QByteArray m_category;
    QStringList m_messages;
};

}
