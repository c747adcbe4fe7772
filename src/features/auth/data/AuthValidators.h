#pragma once

#include <QString>
#include <optional>

namespace zel {

// The auth forms' checks; each answers an "auth.validation." key or nothing.
std::optional<QString> validateAuthEmail(const QString &text);
std::optional<QString> validateDisplayName(const QString &text);

}
