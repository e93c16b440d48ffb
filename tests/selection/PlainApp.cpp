// The file utilities need a GUI application, not the program's own.
#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(wxApp);
