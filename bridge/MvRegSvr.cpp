// Registers or unregisters an in-process component in the registry file:
//   mvregsvr [-u] <library>
// Calls the library's DllRegisterServer, or DllUnregisterServer with -u.
#include "MvComBase.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

using ServerFunction = HRESULT (*)();

int Usage()
{
    std::fputs("Usage: mvregsvr [-u] <library>\n", stderr);
    // 2 marks a wrong command line, 1 a failed load, lookup or registration.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        // The option counts only before the library name: "lib.so -u" has a second argument left
        // over and ends in Usage.
        if (std::strcmp(argv[i], "-u") == 0 && !library)
            unregister = true;
        else if (!library)
            library = argv[i];
        else
            return Usage();
    }
    if (!library)
        return Usage();

    // RTLD_NOW resolves the library's undefined symbols at load, so a missing one is reported here
    // and not halfway through the registration.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "mvregsvr: cannot load %s: %s\n", library, dlerror());
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto function = reinterpret_cast<ServerFunction>(dlsym(handle, entry));
    if (!function) {
        std::fprintf(stderr, "mvregsvr: %s has no entry point %s\n", library, entry);
        dlclose(handle);
        return 1;
    }
    const HRESULT result = function();
    // The result is a plain number, so the library can go before it is reported.
    dlclose(handle);
    if (!Succeeded(result)) {
        std::fprintf(stderr, "mvregsvr: %s in %s failed: 0x%08X\n", entry, library, static_cast<unsigned>(result));
        return 1;
    }
    std::printf("%s in %s succeeded.\n", entry, library);
    return 0;
}
