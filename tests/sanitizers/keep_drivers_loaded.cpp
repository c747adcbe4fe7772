// Preloaded into every process of a sanitizer build's test run (build-asan/sanitizer.env):
// keeps Mesa's DRI drivers loaded when the GL stack closes them. A driver keeps blocks
// it allocated referenced from its own data until exit; unloaded before LeakSanitizer
// looks at exit, those blocks were reported as leaked (two of 56 bytes from
// swrast_dri.so once a GL widget was shown), with no module name to suppress them by.
// Built without the sanitizers: it is preloaded into the programs the tests start
// besides ours (Xvfb, ffmpeg), which have no sanitizer runtime.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void *handle)
{
    using Close = int (*)(void *);
    static const auto next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map *library = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library && std::strstr(library->l_name, "_dri.so"))
        dlopen(library->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return next(handle);
}
