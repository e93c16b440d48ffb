// tabulox-convert: converts one file through the engine, the way the console
// program does with its default settings (simple headers, no tag
// stripping). Lets bench/compare time the engine without the console
// program, and bench/xlsx the workbook writers one by one.
//   tabulox-convert [--xlsx] [--libxlsxwriter] [--threads N] INPUT OUTPUT
// --xlsx writes a workbook (by the fast writer; with --libxlsxwriter by the
// reference one); --threads sets the engine's threads (0: one per core).
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <wx/init.h>

#include "CSVStore.h"
#include "HeapTuning.h"

int main(int argc, char** argv)
{
    EngineOptions options;
    OutputForm form = OutputForm::Csv;
    int at = 1;
    for (; at < argc && std::string_view(argv[at]).starts_with("--"); ++at) {
        const std::string_view flag = argv[at];
        if (flag == "--xlsx")
            form = OutputForm::Workbook;
        else if (flag == "--libxlsxwriter")
            options.fastWorkbook = false;
        else if (flag == "--threads" && at + 1 < argc)
            options.threads = unsigned(std::atoi(argv[++at]));
        else
            at = argc;  // unknown: usage
    }
    if (argc - at != 2) {
        std::fprintf(stderr, "usage: tabulox-convert [--xlsx] [--libxlsxwriter] [--threads N] INPUT OUTPUT\n");
        return 2;
    }
    KeepFreedMemory();
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    CSVStore store;
    store.SetOptions(options);
    store.SetForm(form);
    if (form == OutputForm::Csv)
        store.PlanOutput(wxString::FromUTF8(argv[at + 1]), true);
    if (!store.LoadJSONFile(wxString::FromUTF8(argv[at]), false))
        return 1;
    if (!store.m_hasData) {
        std::fprintf(stderr, "nothing to convert in %s\n", argv[at]);
        return 1;
    }
    store.SimplifyHeaders();
    return store.SaveCSVFile(wxString::FromUTF8(argv[at + 1])) ? 0 : 1;
}
