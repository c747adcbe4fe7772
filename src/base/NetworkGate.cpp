/*
 * Holds one process-wide switch that decides whether web addresses may be fetched, and an HTTP
 * client that obeys it. Closing the switch places a guard object among the process's services, so
 * that its destruction at tear-down opens the switch again. The client puts each request's URL to
 * mayReach() before it passes the request on.
 */
#include "base/NetworkGate.h"

#include "base/ProcessServices.h"

#include <QNetworkRequest>
#include <QUrl>
#include <atomic>

namespace zel {
namespace {

std::atomic<bool> g_gateOpen{true};
std::atomic<int> g_refused{0};

// Held by the process's services while the gate is closed.
struct ClosedNetworkGate {
    ClosedNetworkGate() { g_gateOpen = false; }
    ~ClosedNetworkGate() { g_gateOpen = true; }
    ClosedNetworkGate(const ClosedNetworkGate &) = delete;
    ClosedNetworkGate &operator=(const ClosedNetworkGate &) = delete;
};

bool isLocalAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isLocalFile() || scheme == QLatin1String("qrc") || scheme == QLatin1String("data");
}

}

void closeNetworkGateUntilTearDown()
{
    ProcessServices::get([] { return std::make_unique<ClosedNetworkGate>(); });
}

bool networkGateOpen() { return g_gateOpen; }

bool mayReach(const QUrl &url)
{
    if (g_gateOpen || isLocalAddress(url))
        return true;
    // Reached only for a non-local URL with the gate closed; a qrc: or data: URL has already
    // returned uncounted.
    ++g_refused;
    return false;
}

int networkAttemptsRefused() { return g_refused; }

QNetworkReply *GatedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    if (mayReach(request.url()))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // No backend handles this scheme: the reply fails on its own, with nothing sent.
    QNetworkRequest refused(request);
    refused.setUrl(QUrl(QStringLiteral("zel-refused:")));
    // The body is withheld as well as the address: nullptr takes the place of outgoingData.
    return QNetworkAccessManager::createRequest(op, refused, nullptr);
}

}
