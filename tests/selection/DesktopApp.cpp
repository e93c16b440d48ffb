// The main window reads its names and busy cursor from the program's own
// application object.
#include "MainApp.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);
