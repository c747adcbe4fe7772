/*
 * Answers HTTP/1.1 on a loopback port with responses a test has scripted, and records what was
 * asked. Bytes from each socket gather in m_buffers until a request is whole; it is then recorded,
 * announced, matched to a response and answered at once, later, in pieces or when the test
 * releases it. m_buffers also serves as the list of live connections, so a connection dropped
 * while its request is handled is noticed by its missing entry. The work runs on signals and
 * timers, so the event loop must run for a request to be answered.
 */
#include "LoopbackServer.h"

#include "base/Clock.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace zel::test {
namespace {

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

}

ScriptedResponse ScriptedResponse::json(const QByteArray &body, int status)
{
    ScriptedResponse r;
    r.status = status;
    r.body = body;
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}

ScriptedResponse ScriptedResponse::withStatus(int status, const QByteArray &body)
{
    ScriptedResponse r;
    r.status = status;
    r.body = body;
    return r;
}

ScriptedResponse staticFileResponse(const RecordedRequest &request, const QByteArray &content, const QByteArray &etag)
{
    static const QRegularExpression range(QStringLiteral(R"(^bytes=(\d*)-(\d*)$)"));
    const qsizetype size = content.size();
    HeaderList common = {{"Accept-Ranges", "bytes"}, {"Content-Type", "application/octet-stream"}};
    if (!etag.isEmpty())
        common.append({"ETag", etag});
    const QByteArray requested = request.header("Range").trimmed();
    // An If-Range that differs from the ETag means the client holds part of another version, so it
    // gets the whole content with 200. Without an ETag to compare, If-Range is ignored.
    const bool validatorHolds = etag.isEmpty() || !request.hasHeader("If-Range") || request.header("If-Range") == etag;
    if (requested.isEmpty() || !validatorHolds) {
        ScriptedResponse whole = ScriptedResponse::withStatus(200, content);
        whole.headers = common;
        return whole;
    }
    const auto match = range.match(QString::fromLatin1(requested));
    qsizetype first = 0;
    qsizetype last = size - 1;
    // With 1000 bytes, "bytes=200-299" gives 200 to 299, "bytes=900-2000" is cut to 900 to 999,
    // and the suffix form "bytes=-300" starts at 700; a suffix longer than the content starts at
    // 0.
    if (match.hasMatch() && !match.capturedView(1).isEmpty()) {
        first = match.capturedView(1).toLongLong();
        if (!match.capturedView(2).isEmpty())
            last = std::min(last, qsizetype(match.capturedView(2).toLongLong()));
    } else if (match.hasMatch() && !match.capturedView(2).isEmpty()) {
        first = std::max<qsizetype>(0, size - match.capturedView(2).toLongLong());
    } else {
        first = size; // malformed: not satisfiable
    }
    // Also refuses a range on empty content, where size is 0, and a reversed one such as
    // "bytes=5-3".
    if (first >= size || first > last) {
        ScriptedResponse refused = ScriptedResponse::withStatus(416);
        refused.headers = {{"Content-Range", "bytes */" + QByteArray::number(size)}};
        return refused;
    }
    ScriptedResponse partial = ScriptedResponse::withStatus(206, content.mid(first, last - first + 1));
    partial.headers = common;
    partial.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                                 + QByteArray::number(size)});
    return partial;
}

// Cuts the body at an offset in the whole content while still promising its full length. The body
// must run to the content's end, since its start is worked out from its size: with 1000 bytes of
// content and a body of the last 600, first is 400, and an end of 700 sends 300 bytes under a
// Content-Length of 600 before the connection closes.
void cutShort(ScriptedResponse &response, const QByteArray &content, qsizetype end)
{
    const qsizetype first = content.size() - response.body.size();
    response.declaredLength = response.body.size();
    response.body = response.body.left(std::max<qsizetype>(0, end - first));
    response.closeAfterBody = true;
}

// The first of repeated headers wins; an absent one and an empty one look the same here, which
// hasHeader() tells apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QUrlQuery RecordedRequest::query() const
{
    const qsizetype mark = target.indexOf('?');
    return QUrlQuery(mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1)));
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent)
{
    listenOn(std::make_unique<QTcpServer>());
}

LoopbackServer::LoopbackServer(const QSslConfiguration &tls, QObject *parent) : QObject(parent), m_tls(true)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    listenOn(std::move(server));
}

// Both constructors end here. Where both signals fire for one connection, the second finds nothing
// left to take, since onConnection() empties the queue.
void LoopbackServer::listenOn(std::unique_ptr<QTcpServer> server)
{
    m_server = std::move(server);
    // A TLS connection is handed over once its handshake is done.
    connect(m_server.get(), &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::onConnection);
    start();
}

LoopbackServer::~LoopbackServer() { stop(); }

QUrl LoopbackServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port));
}

// Keeps the port it was given, so start() after stop() asks for the same one and baseUrl() stays
// true.
bool LoopbackServer::start()
{
    if (!m_server->listen(QHostAddress::LocalHost, m_port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void LoopbackServer::stop()
{
    m_server->close();
    dropConnections();
}

// The server goes on listening while unreachable: a new connection is accepted, and aborted once
// its request has been recorded.
void LoopbackServer::setUnreachable(bool unreachable)
{
    m_unreachable = unreachable;
    if (unreachable)
        dropConnections();
}

void LoopbackServer::dropConnections()
{
    // The keys are copied because abort() can emit disconnected, whose handler removes the socket
    // from m_buffers during the loop.
    const auto sockets = m_buffers.keys();
    for (auto *socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
    m_buffers.clear();
}

void LoopbackServer::enqueue(const QByteArray &path, ScriptedResponse response)
{
    m_queues[path].append(std::move(response));
}

void LoopbackServer::route(const QByteArray &path, std::function<ScriptedResponse(const RecordedRequest &)> handler)
{
    m_routes.insert(path, std::move(handler));
}

void LoopbackServer::serveFile(const QByteArray &path, const QString &filePath, int delayMs)
{
    QFile file(filePath);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    route(path, [content, delayMs](const RecordedRequest &request) {
        ScriptedResponse response = staticFileResponse(request, content);
        response.realDelayMs = delayMs;
        return response;
    });
}

// Requests are recorded on arrival, so those left hanging or refused as unreachable count too.
int LoopbackServer::count(const QByteArray &path) const
{
    int n = 0;
    for (const auto &request : m_requests)
        n += request.path() == path ? 1 : 0;
    return n;
}

void LoopbackServer::onConnection()
{
    while (auto *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackServer::onReadable(QTcpSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    m_buffers[socket].append(socket->readAll());
    // Answering may drop the connection, which forgets its buffer: look it up afresh.
    for (auto it = m_buffers.find(socket); it != m_buffers.end(); it = m_buffers.find(socket)) {
        QByteArray &buffer = *it;
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            // Only the separating space goes: a trailing space is part of what was sent
            // (an empty bearer token shows as "Bearer ").
            QByteArray value = line.mid(colon + 1);
            while (value.startsWith(' ') || value.startsWith('\t'))
                value.remove(0, 1);
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.trimmed().toLongLong();
        }
        // The 4 is the length of "\r\n\r\n": a header part of 60 bytes and a Content-Length of 10
        // need 74 bytes in the buffer. Until then nothing is removed, and the next data parses the
        // request again from its start.
        if (buffer.size() < headerEnd + 4 + contentLength)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        // Taken out before answering, as buffer may no longer exist afterwards; bytes of a
        // following request stay for the next round.
        buffer.remove(0, headerEnd + 4 + contentLength);
        m_requests.append(request);
        // Sent before the response is chosen, so a directly connected slot can still script it.
        emit requestReceived();
        answer(socket, request);
        // Answering may drop the connection, which forgets its buffer.
        it = m_buffers.find(socket);
        if (it == m_buffers.end())
            return;
    }
}

// Queued responses come first, one per request and in order, then the path's route, then the
// default: with two queued, the third request reaches the route.
ScriptedResponse LoopbackServer::responseFor(const RecordedRequest &request)
{
    const QByteArray path = request.path();
    auto queue = m_queues.find(path);
    if (queue != m_queues.end() && !queue->isEmpty())
        return queue->takeFirst();
    auto handler = m_routes.constFind(path);
    if (handler != m_routes.constEnd())
        return (*handler)(request);
    return m_default;
}

// The list is emptied before sending, so each held answer goes out once.
void LoopbackServer::releaseHeld()
{
    for (const auto &send : std::exchange(m_held, {}))
        send();
}

void LoopbackServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    if (m_unreachable) {
        socket->abort();
        return;
    }
    const ScriptedResponse response = responseFor(request);
    if (response.hang)
        return;
    // The answer may be sent long after the request, when the socket has already been deleted; the
    // guard then makes sending do nothing.
    QPointer<QTcpSocket> guard(socket);
    const bool headOnly = request.method == "HEAD";
    auto send = [guard, response, headOnly, stalled = m_stalled] {
        if (!guard)
            return;
        if (response.drop) {
            guard->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonFor(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        const qsizetype length = response.declaredLength >= 0 ? response.declaredLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
        guard->write(head);
        if (headOnly)
            return;
        if (response.trickleMs <= 0) {
            guard->write(response.body);
            if (response.closeAfterBody)
                guard->disconnectFromHost();
            return;
        }
        // The timer is the socket's child and ends with it. A 10-byte body in steps of 4 goes as
        // 4, 4 and 2 bytes on three ticks, and the fourth tick finds offset 12 past the end and
        // finishes. The stall flag is read through a pointer on each tick, so setting it pauses
        // bodies already under way.
        auto *timer = new QTimer(guard);
        auto offset = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, guard, [guard, timer, offset, body = response.body,
                                                          step = std::max<qsizetype>(1, response.trickleBytes),
                                                          close = response.closeAfterBody, stalled] {
            if (*stalled)
                return;
            if (*offset >= body.size()) {
                timer->deleteLater();
                if (close)
                    guard->disconnectFromHost();
                return;
            }
            guard->write(body.mid(*offset, step));
            *offset += step;
        });
        timer->start(response.trickleMs);
    };
    // Being held outranks both delays, and a real delay outranks one on the app clock.
    if (response.held) {
        m_held.append(send);
        return;
    }
    if (response.realDelayMs > 0) {
        QTimer::singleShot(response.realDelayMs, socket, send);
        return;
    }
    if (response.delayMs <= 0) {
        send();
        return;
    }
    // The delay runs on the app clock: under a test's fake clock an answer is late by
    // exactly the time the test moves it on, however slow the machine is.
    ClockTimer *timer = appClock().createTimer().release();
    // release() gave up ownership, so the socket becomes the owner: if it goes first, the timer
    // and the pending answer go too.
    timer->setParent(socket);
    connect(timer, &ClockTimer::timeout, socket, [timer, send] {
        timer->deleteLater();
        send();
    });
    timer->start(std::chrono::milliseconds(response.delayMs));
}

}
