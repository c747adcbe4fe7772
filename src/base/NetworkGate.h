#pragma once

#include <QNetworkAccessManager>

class QUrl;

namespace zel {

// Whether this process may use the network at all. A process on the sample catalogue
// sends nothing: start-up closes the gate until the process's services are torn down,
// and meanwhile every request of the process's HTTP clients and every web address the
// player would open is refused before a name is looked up or a socket opened. Each
// refusal is counted, so that a path that still tries shows. Read from any thread.
void closeNetworkGateUntilTearDown();
bool networkGateOpen();
// Whether the URL may be fetched now: always when the gate is open, else only local
// addresses (files, resources, data). A refused URL is counted.
bool mayReach(const QUrl &url);
// How many requests and opens the closed gate refused since the process started.
int networkAttemptsRefused();

// The process's HTTP client: fails a request that mayReach refuses at once, with
// QNetworkReply::ProtocolUnknownError, before anything leaves the process.
class GatedNetworkAccessManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

}
