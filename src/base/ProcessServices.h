#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace zel {

// The one owner of the process's services. A service is built on the first ask (or
// at start-up, where appMain asks for it in start-up order) and kept until
// tearDown(), which releases everything newest first: a service built while another
// was being built (because that one needs it) is kept first and so released last.
// appMain tears down once the event loop has ended, while the application object
// still exists; the test programs do the same after their tests have run. A service
// asked for again after tear-down is built anew.
class ProcessServices {
public:
    // The service make() builds (make returns a std::unique_ptr). Each call site's
    // builder is a type of its own, so the builder's type stands for the service: one
    // accessor, one service, however many services share a class.
    template<typename Make>
    static auto &get(Make &&make)
    {
        static_assert(std::is_class_v<std::remove_cvref_t<Make>>, "a builder of its own (a lambda) names the service");
        using Service = typename std::invoke_result_t<Make>::element_type;
        if (void *kept = find(typeid(Make)))
            return *static_cast<Service *>(kept);
        std::unique_ptr<Service> built = make();
        return *static_cast<Service *>(keep(typeid(Make), built.release(), [](void *service) {
            delete static_cast<Service *>(service);
        }));
    }

    // Runs release at tear-down, in the same newest-first order as the services.
    static void onTearDown(std::function<void()> release);
    // Runs release at tear-down if holder still holds the service it holds now; one
    // emptied or built anew in between is no longer this registration's.
    template<typename T>
    static void onTearDown(const std::unique_ptr<T> &holder, std::function<void()> release)
    {
        onTearDown([&holder, built = holder.get(), release = std::move(release)] {
            if (holder.get() == built)
                release();
        });
    }
    static void tearDown();

private:
    static void *find(const std::type_info &key);
    // Keeps service under key and returns it; when another thread kept one under the
    // same key first, destroys this one and returns that.
    static void *keep(const std::type_info &key, void *service, void (*destroy)(void *));
};

}
