#pragma once

#include "base/AppException.h"

#include <exception>

namespace zel {

// A transport failure reported by the HTTP stack (refused or dropped connection,
// unknown host, TLS failure), in the stack's own words.
class TransportException : public AppException {
public:
    using AppException::AppException;
};

// A REST call that got no usable answer: the transport failed or the time-out expired.
class NetworkException : public AppException {
public:
    explicit NetworkException(std::exception_ptr cause);

    // The failure that caused it, usually a TransportException or a TimeoutException.
    const std::exception_ptr &cause() const { return m_cause; }

private:
    std::exception_ptr m_cause;
};

}
