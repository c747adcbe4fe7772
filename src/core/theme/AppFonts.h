#pragma once

#include <QString>
#include <optional>

namespace zel {

inline constexpr char16_t kVazirmatnFamily[] = u"Vazirmatn";

// Adds the bundled Vazirmatn faces (regular and bold) to the application's fonts.
// Called once at start, before any Persian text is shown; answers whether every face
// could be loaded.
bool registerAppFonts();

// The font family of the interface for a language: Vazirmatn for Persian, nothing (the
// platform's default font) for every other language.
std::optional<QString> vazirmatnFontFamilyFor(const QString &languageCode);

}
