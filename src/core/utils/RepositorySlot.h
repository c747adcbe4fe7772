#pragma once

#include <memory>

namespace zel {

// A process-wide repository that start-up fills once. Tests install their own over it;
// installing nullptr shows the one start-up built again (or nothing).
template<typename Repository>
class RepositorySlot {
public:
    Repository *get() const { return m_installed ? m_installed : m_built.get(); }

    // Builds the repository unless the slot already holds one.
    template<typename Make>
    void fillOnce(Make &&make)
    {
        if (!get())
            m_built = make();
    }

    void install(Repository *repository) { m_installed = repository; }

private:
    Repository *m_installed = nullptr;
    std::unique_ptr<Repository> m_built;
};

}
