/*
 * Turns a caught failure into one BootstrapFailureType. The exception is rethrown so that the
 * catch clauses can sort it by its dynamic type; transport errors go on to classifyNetworkError(),
 * which maps Qt's error codes.
 */
#include "BootstrapFailureClassifier.h"

#include "BootstrapExceptions.h"

namespace zel {

BootstrapFailureType classifyBootstrapFailure(const std::exception_ptr &failure)
{
    try {
        // The pointer must hold an exception, as rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const ConfigValidationException &e) {
        // A validation failure already carries its type, so it is passed through unchanged.
        return e.type();
    } catch (const ConfigHttpStatusException &e) {
        // Statuses below 200 and redirects that were not followed count with the 4xx.
        return e.status() >= 500 ? BootstrapFailureType::http5xx : BootstrapFailureType::http4xx;
    } catch (const TimeoutException &) {
        return BootstrapFailureType::timeout;
    } catch (const FormatException &) {
        return BootstrapFailureType::malformedJson;
    } catch (const ConfigTransportException &e) {
        return classifyNetworkError(e.error());
    } catch (...) {
        // Whatever has no clause above ends here, BootstrapCancelled included.
        return BootstrapFailureType::unknown;
    }
}

BootstrapFailureType classifyNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return BootstrapFailureType::tls;
    case QNetworkReply::HostNotFoundError:
        return BootstrapFailureType::dns;
    case QNetworkReply::ConnectionRefusedError:
        return BootstrapFailureType::connectionRefused;
    // Gives the same type as the TimeoutException clause above, so both kinds of time-out look
    // alike in events.
    case QNetworkReply::TimeoutError:
        return BootstrapFailureType::timeout;
    default:
        // Every other failure of the transport: the network is gone or unusable.
        return BootstrapFailureType::noNetwork;
    }
}

}
