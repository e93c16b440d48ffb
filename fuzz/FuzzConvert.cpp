// libFuzzer entry: every input goes through the whole conversion in memory;
// a broken property aborts, so the fuzzer keeps the input as a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <wx/init.h>

#include "CSVStore.h"
#include "ConversionCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Initialised once for the whole run; never shut down, as libFuzzer
    // leaves through exit().
    static wxInitializer library;
    if (!library.IsOk())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One store for the whole run, as the desktop program keeps one for a
    // batch: it also shows whether anything of one input leaks into the next.
    static CSVStore store;
    const std::string failure =
        CheckConversion(std::string_view(reinterpret_cast<const char*>(data), size), store);
    if (!failure.empty()) {
        std::fprintf(stderr, "conversion check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
