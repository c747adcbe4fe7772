#pragma once

#include <exception>

namespace zel {

// Whether a failed load is the connection's fault: no answer, a time-out, or offline with
// nothing kept. Only then is the user asked to check their connection; a server error or
// an answer that does not read is the service's.
bool isConnectionFailure(const std::exception_ptr &failure);

}
