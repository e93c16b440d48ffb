// SharedLibrary: a library loaded when a run first needs it, rather than by
// every run at its start. Loading libxlsxwriter (and the cryptography
// library it brings) took a few milliseconds of every conversion, most of
// which write no workbook.
#pragma once

#include <string>

class SharedLibrary {
public:
    // Loads the library of that file name (its soname); see Loaded.
    explicit SharedLibrary(const char* name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // False when it could not be loaded, or a function asked for is
    // missing; Error then says why.
    bool Loaded() const { return m_handle && m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // The library's function of that name, of type `Function`; null when
    // it has none.
    template <typename Function>
    Function* Find(const char* name)
    {
        return reinterpret_cast<Function*>(Symbol(name));
    }

private:
    void* Symbol(const char* name);

    void* m_handle = nullptr;
    std::string m_error;
};
