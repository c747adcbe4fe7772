/*
 * Sorts a captured exception by rethrowing it and seeing which handler catches it; a null pointer
 * does not count as a connection failure.
 */
#include "ConnectionFailure.h"

#include "core/sync/OfflineMiss.h"
#include "NetworkException.h"

namespace zel {

bool isConnectionFailure(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkException &) {
        return true;
    } catch (const OfflineMiss &) {
        return true;
    } catch (...) {
        return false;
    }
}

}
