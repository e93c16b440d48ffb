// Loads the pictures compiled into the program by name: "programicon",
// "programiconbmp", "makerlogo" and "aboutback".
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// The named picture; an invalid bitmap (and a logged error) for an unknown name.
wxBitmap ProgramImage(const wxString& name);

// The same picture as an icon, for title bars.
wxIcon ProgramIcon(const wxString& name);
