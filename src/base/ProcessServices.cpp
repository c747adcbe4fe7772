#include "ProcessServices.h"

#include "PendingWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zel {
namespace {

// A deleted object can end waits on it, and an ended task can hand objects to
// deleteLater: a few rounds until neither is left.
constexpr int kSettlingRounds = 4;

// Ends every task still waiting and deletes what was handed to deleteLater, which no
// event loop will delete any more.
void settleBeforeRelease()
{
    for (int round = 0; round < kSettlingRounds; ++round) {
        endPendingWaits();
        if (!QCoreApplication::instance())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (pendingWaitCount() == 0)
            return;
    }
}

// What the owner holds: the services by their builder, and every release newest first.
// A release may build or register more; they are taken one at a time. The lock is
// never held while a service is built or released, so those may ask for others.
struct Owned {
    std::mutex lock;
    std::unordered_map<std::type_index, void *> services;
    std::vector<std::function<void()>> pending;

    // With endingWaits, every task still waiting ends, and every object handed to
    // deleteLater goes, before each release and after the last, so none resumes into
    // or outlives a released service, nor stays suspended or undeleted past them all.
    void releaseAll(bool endingWaits)
    {
        for (;;) {
            if (endingWaits)
                settleBeforeRelease();
            std::function<void()> release;
            {
                const std::lock_guard held(lock);
                if (pending.empty())
                    return;
                release = std::move(pending.back());
                pending.pop_back();
            }
            release();
        }
    }

    // Whatever is still held when the process ends (a program that never tore down)
    // goes the same way, but no coroutine runs that late.
    ~Owned() { releaseAll(false); }
};

// The owner's storage lives as long as the process; what it holds does not.
Owned &owned()
{
    static Owned storage;
    return storage;
}

}

void *ProcessServices::find(const std::type_info &key)
{
    Owned &state = owned();
    const std::lock_guard held(state.lock);
    const auto found = state.services.find(key);
    return found == state.services.end() ? nullptr : found->second;
}

void *ProcessServices::keep(const std::type_info &key, void *service, void (*destroy)(void *))
{
    Owned &state = owned();
    void *first = nullptr;
    {
        const std::lock_guard held(state.lock);
        const auto [at, added] = state.services.try_emplace(key, service);
        if (added) {
            state.pending.push_back([&state, key = std::type_index(key), service, destroy] {
                {
                    const std::lock_guard forgetting(state.lock);
                    state.services.erase(key);
                }
                destroy(service);
            });
            return service;
        }
        first = at->second;
    }
    destroy(service);
    return first;
}

void ProcessServices::onTearDown(std::function<void()> release)
{
    Owned &state = owned();
    const std::lock_guard held(state.lock);
    state.pending.push_back(std::move(release));
}

void ProcessServices::tearDown() { owned().releaseAll(true); }

}
