#pragma once

#include <QtGlobal>
#include <memory>

namespace zel {

// Tells a piece of work that started earlier whether it is still the newest of its
// kind. Work that continues after it was superseded (a transition past its time-out, a
// delayed reload) checks its token before touching the engine, so it never acts over
// newer work. Tokens stay safe to ask after their counter is gone (they answer false).
class GenerationToken {
public:
    bool isCurrent() const
    {
        const auto counter = m_counter.lock();
        return counter && *counter == m_generation;
    }

private:
    friend class GenerationCounter;
    GenerationToken(std::weak_ptr<const quint64> counter, quint64 generation)
        : m_counter(std::move(counter)), m_generation(generation) {}

    std::weak_ptr<const quint64> m_counter;
    quint64 m_generation = 0;
};

class GenerationCounter {
public:
    // Starts a new generation: every earlier token goes stale.
    GenerationToken advance()
    {
        ++*m_value;
        return current();
    }
    GenerationToken current() const { return GenerationToken(m_value, *m_value); }

private:
    std::shared_ptr<quint64> m_value = std::make_shared<quint64>(0);
};

}
