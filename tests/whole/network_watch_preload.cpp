// Preloaded into the program under test: notes every attempt to reach another machine,
// whatever library makes it (Qt, libmpv's ffmpeg, a plugin), by a line in the file that
// ZEL_NETWORK_WATCH_FILE names, and lets the call go on as it would. Connections to
// local sockets (the display, the session bus, the test's control socket) are not noted.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void note(const char *what, const char *detail)
{
    const char *path = std::getenv("ZEL_NETWORK_WATCH_FILE");
    if (!path)
        return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[512];
    std::size_t used = 0;
    for (const char *part : {what, " ", detail ? detail : "", "\n"}) {
        const std::size_t length = std::min(std::strlen(part), sizeof line - 1 - used);
        std::memcpy(line + used, part, length);
        used += length;
    }
    // One write per line: lines of several threads never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, used);
    ::close(fd);
}

bool reachesNetwork(const sockaddr *address)
{
    return address && (address->sa_family == AF_INET || address->sa_family == AF_INET6);
}

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}

extern "C" {

int connect(int fd, const sockaddr *address, socklen_t length)
{
    if (reachesNetwork(address))
        note("connect", address->sa_family == AF_INET ? "ipv4" : "ipv6");
    static const auto real = next<int (*)(int, const sockaddr *, socklen_t)>("connect");
    return real(fd, address, length);
}

ssize_t sendto(int fd, const void *buffer, size_t length, int flags, const sockaddr *address, socklen_t addressLength)
{
    if (reachesNetwork(address))
        note("sendto", address->sa_family == AF_INET ? "ipv4" : "ipv6");
    static const auto real = next<ssize_t (*)(int, const void *, size_t, int, const sockaddr *, socklen_t)>("sendto");
    return real(fd, buffer, length, flags, address, addressLength);
}

int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result)
{
    note("lookup", node);
    static const auto real =
        next<int (*)(const char *, const char *, const addrinfo *, addrinfo **)>("getaddrinfo");
    return real(node, service, hints, result);
}

hostent *gethostbyname(const char *name)
{
    note("lookup", name);
    static const auto real = next<hostent *(*)(const char *)>("gethostbyname");
    return real(name);
}

int gethostbyname_r(const char *name, hostent *entry, char *buffer, size_t length, hostent **result, int *error)
{
    note("lookup", name);
    static const auto real =
        next<int (*)(const char *, hostent *, char *, size_t, hostent **, int *)>("gethostbyname_r");
    return real(name, entry, buffer, length, result, error);
}

}
