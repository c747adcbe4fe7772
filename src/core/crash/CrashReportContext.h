#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace zel {

// Where the app was when an error happened; every field may be unknown.
struct CrashReportContext {
    std::optional<QString> routeTemplate;
    std::optional<QString> requestId; // of the last failing REST request
    std::optional<QString> sessionId;
    std::optional<QString> locale;
};

using CrashReportContextProvider = std::function<CrashReportContext()>;

}
