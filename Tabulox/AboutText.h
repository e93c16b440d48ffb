// The wording of the About box that depends on the build.
#pragma once

#include <wx/string.h>

class AboutText {
public:
    AboutText() = delete;

    // Name of the system this program was built for: "Linux", "Windows"...
    static wxString Platform();

    // "  Build: <platform>-unicode", directly followed by `note` when given.
    static wxString BuildLine(const wxString& platform, const wxString& note);

    // "About <program>...".
    static wxString Title(const wxString& programName);
};
