// Application traits that make MyLogGui the program's log target.
#pragma once

#include <wx/apptrait.h>

class MyAppTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override;
};
