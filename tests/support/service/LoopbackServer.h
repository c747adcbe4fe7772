#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QTcpSocket;

namespace zel::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One scripted answer.
struct ScriptedResponse {
    int status = 200;
    QByteArray body;
    HeaderList headers;       // sent in this order, after the status line
    int delayMs = 0;          // wait before answering, on the app clock (a test's fake clock when it has one)
    int realDelayMs = 0;      // wait before answering, in real time
    int trickleMs = 0;        // send the body a piece at a time, this far apart
    qsizetype trickleBytes = 1; // the size of each piece
    bool drop = false;        // close the connection instead of answering
    bool hang = false;        // never answer (the client must time out)
    bool held = false;        // answer only when the test calls releaseHeld()
    qsizetype declaredLength = -1; // announce this Content-Length instead (a longer one never completes)
    bool closeAfterBody = false;   // close the connection once the body is sent (with a longer length: a body cut short)

    static ScriptedResponse json(const QByteArray &body, int status = 200);
    static ScriptedResponse withStatus(int status, const QByteArray &body = {});
};

// One request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // path with query, as sent
    HeaderList headers; // in wire order, values as sent (trailing spaces kept)
    QByteArray body;

    QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    // The parameters after the path.
    QUrlQuery query() const;
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// The answer to a GET of a static file: the whole content, or the one byte range the
// request asks for ("bytes=a-b", "bytes=a-", "bytes=-n") with 206, as media players
// and download managers expect; 416 for a range outside the content. With an etag the
// answers carry it and a range whose "If-Range" names another one gets the whole content.
ScriptedResponse staticFileResponse(const RecordedRequest &request, const QByteArray &content,
                                    const QByteArray &etag = {});

// Cuts a staticFileResponse of `content` short where the file reaches `end`: the answer
// still announces its whole length, sends the bytes before `end` and closes the
// connection, as a link that drops in the middle of a body.
void cutShort(ScriptedResponse &response, const QByteArray &content, qsizetype end);

// A scriptable HTTP/1.1 server on 127.0.0.1. Answers come, per path, from a queue of
// scripted responses, then from a route handler, then from the default response.
class LoopbackServer final : public QObject {
    Q_OBJECT
public:
    explicit LoopbackServer(QObject *parent = nullptr);
    // Speaks HTTPS with this configuration's certificate and key.
    explicit LoopbackServer(const QSslConfiguration &tls, QObject *parent = nullptr);
    ~LoopbackServer() override;

    QUrl baseUrl() const;
    quint16 port() const { return m_port; }

    void enqueue(const QByteArray &path, ScriptedResponse response);
    void route(const QByteArray &path, std::function<ScriptedResponse(const RecordedRequest &)> handler);
    void setDefault(ScriptedResponse response) { m_default = std::move(response); }
    // Serves the file's current content on the path, with range support; every answer
    // waits delayMs of real time first (a slow origin for a real player, which reads on
    // its own threads whatever clock the test keeps).
    void serveFile(const QByteArray &path, const QString &filePath, int delayMs = 0);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    int count(const QByteArray &path) const;

    // Sends the held answers, in the order they were asked for.
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    // Stops accepting and drops open connections; start() listens again on the same port.
    void stop();
    bool start();
    // While stalled, bodies sent a piece at a time send nothing more and keep their
    // connections open: a link that stands still without breaking.
    void setStalled(bool stalled) { *m_stalled = stalled; }
    // While unreachable, open connections are dropped, and every request that arrives is
    // recorded and its connection dropped unanswered: a network gone between the program
    // and the service, seen from the service's side.
    void setUnreachable(bool unreachable);

signals:
    void requestReceived();

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    ScriptedResponse responseFor(const RecordedRequest &request);

    void listenOn(std::unique_ptr<QTcpServer> server);
    void dropConnections();

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    quint16 m_port = 0;
    QHash<QByteArray, QList<ScriptedResponse>> m_queues;
    QHash<QByteArray, std::function<ScriptedResponse(const RecordedRequest &)>> m_routes;
    ScriptedResponse m_default = ScriptedResponse::withStatus(404);
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<std::function<void()>> m_held;
    std::shared_ptr<bool> m_stalled = std::make_shared<bool>(false); // read by the bodies under way
    bool m_unreachable = false;
};

}

Q_DECLARE_METATYPE(zel::test::ScriptedResponse)
