#include "platform/ado/ClientLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/ado/ADODB.h"

namespace ado {
namespace {

// The library by the name its package installs (its soname), as the linker would have found it.
constexpr const char* kLibraryName = "libpq.so.5";

constexpr const char* kNotLoaded = "не удаётся загрузить клиентскую библиотеку PostgreSQL (пакет libpq5)";

[[noreturn]] void RaiseNotLoaded(const std::string& why)
{
    throw EProviderError(std::string(kNotLoaded) + ": " + why,
                         std::string(kNotLoaded) + ". Установите пакет libpq5 или выберите базу данных в файле");
}

std::string LastLoaderError()
{
    const char* error = dlerror();
    return error ? error : "";
}

ClientLibrary Load()
{
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        RaiseNotLoaded(LastLoaderError());
    ClientLibrary library;
    const char* missing = nullptr;
#define TAVEX_CLIENT_LIBRARY_FIND(name)                                                                                \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                                     \
    if (library.name == nullptr && missing == nullptr)                                                                 \
        missing = #name;
    TAVEX_CLIENT_LIBRARY_FUNCTIONS(TAVEX_CLIENT_LIBRARY_FIND)
#undef TAVEX_CLIENT_LIBRARY_FIND
    if (missing != nullptr) {
        dlclose(handle);
        RaiseNotLoaded(std::string("в ней нет функции ") + missing);
    }
    // Kept loaded for the rest of the process: its connections may live as long.
    return library;
}

} // namespace

const ClientLibrary& Pq()
{
    static const ClientLibrary library = Load();
    return library;
}

} // namespace ado
