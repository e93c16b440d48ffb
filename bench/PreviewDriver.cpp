// tabulox-preview: times the desktop program's preview of a file without
// its window.
//   tabulox-preview INPUT...
// Loads each input as File > Preview... does, with the window's start-up
// options, and prints "rows=R columns=C more=M seconds=S" for each (or its
// messages when it gives no table).
#include <chrono>
#include <cstdio>

#include <wx/init.h>

#include "PreviewTable.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tabulox-preview INPUT...\n");
        return 2;
    }
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 255;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        PreviewTable table;
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = table.Load(wxString::FromUTF8(argv[i]), BatchOptions());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%s: rows=%zu columns=%zu more=%d seconds=%.3f\n", argv[i], table.Rows().size(),
                    table.Columns(), int(table.More()), took.count());
        for (const wxString& message : table.Messages())
            std::printf("  %s\n", message.utf8_string().c_str());
        failed += !loaded;
    }
    return failed ? 1 : 0;
}
