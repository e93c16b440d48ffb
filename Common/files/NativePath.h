// NativePath: a file's name as the system calls take it (the file-name
// encoding, not UTF-8), for the engine's files opened by name.
#pragma once

#include <string>

#include <wx/string.h>

inline std::string NativePath(const wxString& fileName)
{
    return std::string(static_cast<const char*>(fileName.fn_str()));
}
