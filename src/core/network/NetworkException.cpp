/*
 * Builds the exception's text from the failure it wraps, by rethrowing that failure and catching
 * it by type.
 */
#include "NetworkException.h"

namespace zel {
namespace {

QString textOf(const std::exception_ptr &cause)
{
    if (!cause)
        return QStringLiteral("unknown failure");
    try {
        std::rethrow_exception(cause);
    } catch (const AppException &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

}

// The text is built in the base initialiser, before cause is moved into the member.
NetworkException::NetworkException(std::exception_ptr cause)
    : AppException(QStringLiteral("NetworkException(%1)").arg(textOf(cause))), m_cause(std::move(cause))
{
}

}
