// tabulox-batch: the desktop program's batch conversion without its window.
//   tabulox-batch OUTPUT-FOLDER INPUT...
// Runs the BatchConverter the Convert button runs, with simple headers as
// the window starts, through dialogs that show nothing (the progress is
// still reckoned and handed to them) and answer "replace" for the whole
// batch. Prints "saved=N of=M seconds=S".
#include <chrono>
#include <cstdio>

#include <wx/defs.h>
#include <wx/init.h>

#include "BatchConverter.h"
#include "BatchDialogs.h"
#include "CSVStore.h"
#include "HeapTuning.h"

namespace {

class SilentDialogs : public BatchDialogs {
public:
    void ShowProgress(const BatchPosition&) override {}
    bool WasCancelled() override { return false; }
    int AskOverwrite(bool* applyToAll, const wxString&) override
    {
        *applyToAll = true;
        return wxID_YES;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tabulox-batch OUTPUT-FOLDER INPUT...\n");
        return 2;
    }
    KeepFreedMemory();
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 255;
    wxArrayString inputs;
    for (int i = 2; i < argc; ++i)
        inputs.Add(wxString::FromUTF8(argv[i]));
    CSVStore store;
    SilentDialogs dialogs;
    BatchConverter converter(store, dialogs);
    const auto start = std::chrono::steady_clock::now();
    const int saved = converter.Run(inputs, wxString::FromUTF8(argv[1]), BatchOptions());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("saved=%d of=%zu seconds=%.3f\n", saved, inputs.size(), took.count());
    return saved == int(inputs.size()) ? 0 : 1;
}
