// FileConversion: one input made one CSV file, the steps both programs take
// for each file: the input's modification time taken (when it is to be
// kept), the output planned, the load, the simple headers, the save (over
// an existing output, or replacing nothing: numbered should the name be
// taken meanwhile), the time given to the output. Every failure is logged
// in the programs' fixed words, running out of memory too; the programs
// only decide where the CSV goes and what an outcome means to them; how it
// is converted they say in one value (ConversionSettings).
#pragma once

#include <functional>

#include <wx/string.h>

#include "ConversionSettings.h"

class CSVStore;

class FileConversion {
public:
    // Where the input comes from: the file `path`, or the open descriptor
    // `fd` (standard input), which `path` then names in messages.
    struct Source {
        wxString path;
        int fd = -1;
    };

    // Where the CSV goes: written by `write` when set (to standard output,
    // a device; false after saying why), else into the file `path`, which
    // the messages name either way. With `replace` an existing file
    // is replaced; without, nothing is, and should `path` be taken by the
    // time the file is complete, the first free numbered name of `plain`
    // (of `path` when empty) is taken instead; `path` becomes the name
    // written. Every numbered name taken: `taken` is logged with `plain`.
    struct Target {
        wxString path;
        bool replace = true;
        wxString plain;
        std::function<bool(CSVStore&)> write;
        const char* taken = "Error saving to duplicate file name:\n%s";
    };

    enum class Outcome { Converted, NothingToSave, LoadFailed, SaveFailed };

    explicit FileConversion(CSVStore& store) : m_store(store) {}

    // Sets the store up as `settings` say (dialect, form, root, columns),
    // then converts.
    Outcome Run(const Source& source, Target& target, const ConversionSettings& settings);

private:
    Outcome Convert(const Source& source, Target& target, const ConversionSettings& settings, bool& loaded);
    bool Save(Target& target);

    CSVStore& m_store;
};
