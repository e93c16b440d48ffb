// GTK calls the tests make on the widgets of wxWidgets' GTK port, looked up
// in the GTK library that wxWidgets has loaded, so the tests need no GTK
// headers of their own.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

template <class F>
F Gtk(const char* name)
{
    auto* function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    if (!function)
        ADD_FAILURE() << "GTK function not found: " << name;
    return function;
}
