#pragma once

#include "core/settings/SettingsService.h"

#include <QCoroTask>

namespace zel::test {

// Installs a settings service speaking the given language ("en" or "fa") as the app's
// settings for the life of the object, so that texts come from that table.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString &languageCode)
    {
        setAppSettings(&settings);
        set(languageCode);
    }
    ~ScopedLanguage() { setAppSettings(nullptr); }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;

    void set(const QString &languageCode) { QCoro::waitFor(settings.setLanguage(languageCode)); }

    SettingsService settings;
};

}
