// The program's log target: a single error comes in a message box that can
// copy its text to the clipboard; everything else as wxLogGui shows it.
#pragma once

#include <wx/log.h>

class MyLogGui : public wxLogGui {
public:
    // Style of the box for a message of the given severity style: errors get
    // the Copy button (the affirmative one) and OK (cancel, the default).
    static long MessageBoxStyle(int style);
    static bool OffersCopy(int style);

private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                int style) override;
};
