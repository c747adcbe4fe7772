#pragma once

#include <memory>
#include <utility>

namespace zel {

// A process-wide repository slot: empty until its start-up step installs the remote
// service, which then lives for the rest of the process. Tests put their own service
// in front of it; clearing that brings back what was installed (or the empty slot).
template<typename Service>
class RepositorySlot {
public:
    Service *get() const { return m_override ? m_override : m_installed.get(); }

    // Creates the service with make() unless one is installed already.
    template<typename Make>
    void installOnce(Make &&make)
    {
        if (!m_installed)
            m_installed = std::forward<Make>(make)();
    }

    void setOverride(Service *service) { m_override = service; }

private:
    std::unique_ptr<Service> m_installed;
    Service *m_override = nullptr;
};

}
