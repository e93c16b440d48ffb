/*
 * Wraps dlopen and dlsym and keeps the first failure as text, which later failed lookups do not
 * replace.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const char* name) : m_handle(dlopen(name, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle) {
        // dlerror may return null, which must not be assigned to a std::string.
        const char* why = dlerror();
        m_error = why ? why : std::string(name) + " could not be loaded";
    }
}

SharedLibrary::~SharedLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* symbol = dlsym(m_handle, name);
    if (!symbol && m_error.empty())
        m_error = std::string(name) + " is missing from the library";
    return symbol;
}
