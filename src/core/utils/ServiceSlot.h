#pragma once

#include "base/ProcessServices.h"

#include <memory>

namespace zel {

// A process-wide service that stays empty until start-up fills it. Start-up installs
// one it owns, released with the process's services; tests set their own (not owned)
// and pass nullptr to empty it again.
template<typename T>
class ServiceSlot {
public:
    T *get() const { return m_current; }

    // Fills an empty slot with what make() builds; a filled slot stays as it is.
    template<typename Make>
    void fillOnce(Make &&make)
    {
        if (m_current)
            return;
        m_owned = make();
        m_current = m_owned.get();
        ProcessServices::onTearDown(m_owned, [this] { set(nullptr); });
    }

    void set(T *service)
    {
        m_current = service;
        if (!service)
            m_owned.reset();
    }

    // The installed service, or the given fallback while the slot is empty.
    T &orElse(T &fallback) const { return m_current ? *m_current : fallback; }

private:
    T *m_current = nullptr;
    std::unique_ptr<T> m_owned;
};

}
