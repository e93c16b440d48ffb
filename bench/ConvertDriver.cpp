// tabulox-convert: converts one file through the engine, the way the console
// program does with its default settings (simple headers, no tag
// stripping). Lets bench/compare time the engine without the console
// program.
//   tabulox-convert INPUT OUTPUT
#include <cstdio>

#include <wx/init.h>

#include "CSVStore.h"
#include "HeapTuning.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tabulox-convert INPUT OUTPUT\n");
        return 2;
    }
    KeepFreedMemory();
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    CSVStore store;
    store.PlanOutput(wxString::FromUTF8(argv[2]), true);
    if (!store.LoadJSONFile(wxString::FromUTF8(argv[1]), false))
        return 1;
    if (!store.m_hasData) {
        std::fprintf(stderr, "nothing to convert in %s\n", argv[1]);
        return 1;
    }
    store.SimplifyHeaders();
    return store.SaveCSVFile(wxString::FromUTF8(argv[2])) ? 0 : 1;
}
