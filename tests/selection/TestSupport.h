// Small fixtures shared by the selection and batch tests.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/string.h>

#include "LogCapture.h"
#include "TempFolder.h"

// Readable wxString values in test failures.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

inline wxArrayString Paths(std::initializer_list<wxString> paths)
{
    wxArrayString array;
    for (const wxString& path : paths)
        array.Add(path);
    return array;
}

// access(2) answers for the real user, and root passes every permission
// test. While this lives, the process's real user is "nobody" and its
// effective user stays root, so permission bits count for access(2) while
// the test itself still may create and remove anything. Does nothing when
// the tests do not run as root.
class AccessAsNobody {
public:
    AccessAsNobody();
    ~AccessAsNobody();
    AccessAsNobody(const AccessAsNobody&) = delete;
    AccessAsNobody& operator=(const AccessAsNobody&) = delete;

    // False when the switch was needed but the system refused it.
    bool Ok() const { return m_ok; }

private:
    bool m_switched = false;
    bool m_ok = true;
};
