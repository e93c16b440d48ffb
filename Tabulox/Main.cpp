// Entry point of the desktop program.
#include <wx/app.h>
#include <wx/log.h>

#include "HeapTuning.h"
#include "ProcessSetup.h"
#include "MainApp.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

// Library assertions are off and debug and trace messages are dropped
// before the library starts, so users only ever see the program's own
// errors, warnings and messages.
int main(int argc, char** argv)
{
    ProcessSetup::Prepare();
    KeepFreedMemory();
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
