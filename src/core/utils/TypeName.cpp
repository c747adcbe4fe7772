/*
 * Names the exception in flight by rethrowing it and demangling its dynamic type.
 */
#include "TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace zel {
namespace {

QString demangled(const char *name)
{
    int status = 0;
    // The demangler's buffer comes from malloc, hence free; on failure the raw name is used.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

}

QString currentExceptionTypeName()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return demangled(typeid(e).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

}
