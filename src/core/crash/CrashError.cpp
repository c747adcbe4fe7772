/*
 * Rethrows the exception being handled to sort it by type and take its text; an unknown type has
 * its type name as message.
 */
#include "CrashError.h"

#include "base/AppException.h"
#include "core/utils/TypeName.h"

#include <exception>

namespace zel {

CrashError crashErrorOfCurrentException(bool fatal)
{
    CrashError error{currentExceptionTypeName(), QString(), std::nullopt, fatal, false};
    try {
        // Without an exception in flight this ends the process through std::terminate.
        throw;
    } catch (const AppException &failure) {
        error.message = failure.text();
    } catch (const std::exception &failure) {
        error.message = QString::fromUtf8(failure.what());
    } catch (...) {
        error.message = error.type;
    }
    return error;
}

}
