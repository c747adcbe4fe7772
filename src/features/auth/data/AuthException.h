#pragma once

#include "base/AppException.h"

namespace zel {

// A sign-in failure for the interface, named by its "auth.error." key.
class AuthException : public AppException {
public:
    explicit AuthException(QString key) : AppException(QStringLiteral("AuthException(%1)").arg(key)), m_key(std::move(key)) {}
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

}
