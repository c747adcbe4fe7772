#pragma once

#include <QString>
#include <QStringView>
#include <concepts>

namespace zel {

// The entry types of the text tables. Neither can be default-constructed, so a table
// that leaves out an entry fails to compile instead of showing an empty text.

// A plain text of one language.
class Text {
public:
    constexpr Text(const char16_t *text) : m_text(text) {}

    operator QString() const { return m_text.toString(); }
    QString toString() const { return m_text.toString(); }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QStringView m_text;
};

// A text of one language built from arguments.
template<typename Signature>
class Message;

template<typename Result, typename... Args>
class Message<Result(Args...)> {
public:
    using Function = Result (*)(Args...);

    // Takes a function or a lambda without captures, so tables stay constant data.
    template<typename F>
        requires std::convertible_to<F, Function>
    constexpr Message(F function) : m_function(function) {}

    Result operator()(Args... args) const { return m_function(args...); }

private:
    Function m_function;
};

}
