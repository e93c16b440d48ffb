/*
 * Chooses the platform's name at compile time and joins fixed wording with the caller's strings.
 */
#include "AboutText.h"

wxString AboutText::Platform()
{
#if defined(__WINDOWS__)
    return "Windows";
#elif defined(__LINUX__)
    return "Linux";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unix";
#endif
}

wxString AboutText::BuildLine(const wxString& platform, const wxString& note)
{
    wxString line = "  Build: ";
    line += platform;
    line += "-unicode";
    // No separator is added: "Linux" with the note "x" ends in "Linux-unicodex".
    if (!note.empty())
        line += note;
    return line;
}

wxString AboutText::Title(const wxString& programName)
{
    return "About " + programName + "...";
}
