#pragma once

#include <QHashFunctions>
#include <chrono>
#include <optional>

namespace zel {

// Folds the fields of a value into one hash, for the qHash of the catalogue values.
// An absent optional hashes apart from every present value.
class ValueHash {
public:
    explicit ValueHash(size_t seed) : m_hash(seed) {}

    template<typename... Fields>
    ValueHash &add(const Fields &...fields)
    {
        (fold(fields), ...);
        return *this;
    }

    size_t result() const { return m_hash; }

private:
    template<typename T>
    void fold(const T &field)
    {
        m_hash = qHashMulti(m_hash, field);
    }

    template<typename T>
    void fold(const std::optional<T> &field)
    {
        fold(field.has_value());
        if (field)
            fold(*field);
    }

    template<typename Rep, typename Period>
    void fold(const std::chrono::duration<Rep, Period> &field)
    {
        fold(field.count());
    }

    size_t m_hash = 0;
};

}
