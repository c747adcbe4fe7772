#pragma once

#include <QString>
#include <exception>

namespace zel {

// Base of every failure the application raises on purpose. Features catch these at
// their boundary and turn them into state; anything else is a program error.
class AppException : public std::exception {
public:
    explicit AppException(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    // The text form, as shown in diagnostics and stored in error state.
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// Malformed data: a JSON body that does not decode, a stored record of the wrong shape.
class FormatException : public AppException {
public:
    using AppException::AppException;
};

// An operation that did not finish within its time limit.
class TimeoutException : public AppException {
public:
    using AppException::AppException;
};

}
