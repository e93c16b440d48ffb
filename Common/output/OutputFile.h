// OutputFile: the file a table is saved to, through a temporary file in
// the same folder that takes the target's name only when complete.
//
// Named before a load (Plan), the output's temporary file is made at once
// and the load's rows go straight into it, after room for what precedes
// them when the output takes the rows as they are (TableOutput::TakesRows);
// saving to that name the same way then only completes it in place
// (TableOutput::FinishInPlace), when the room fits and the columns were
// all known by the time the rows left memory. Otherwise the rows wait in
// that file, beside the output rather than in the temporary folder, and
// the save writes the output anew into a file of its own.
#pragma once

#include <memory>

#include <wx/string.h>

#include "EngineCounters.h"
#include "EngineOptions.h"

class AtomicFile;
class Table;
class TableOutput;

class OutputFile {
public:
    // `counters` is told of saves that found their rows in place.
    OutputFile(Table& table, const EngineOptions& options, EngineCounters& counters);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Plans the save of the coming load to `fileName` by `output` (the
    // headers then simplified first or not; replacing an existing file or
    // not). Does nothing when the engine options say so or the file
    // cannot be made without a name: the save says why.
    void Plan(const wxString& fileName, bool simpleHeaders, bool replace, const TableOutput& output);
    // Forgets the plan; the rows are kept in the temporary folder again.
    void Drop();

    // Writes the table by `output` to `fileName`. With `replace`, an
    // existing file is replaced; without, the file goes in under
    // `fileName` if that is still free when the file is complete, else
    // under the first free numbered name of `plainName` (of `fileName`
    // when empty), and `fileName` becomes the name written. NoFreeName:
    // every name was taken; nothing is left behind and nothing logged.
    // Other failures are logged.
    enum class Result { Saved, Failed, NoFreeName };
    Result Save(wxString& fileName, bool replace, const wxString& plainName, TableOutput& output);

private:
    std::unique_ptr<AtomicFile> Take(const wxString& fileName, bool replace, const TableOutput& output);
    std::unique_ptr<AtomicFile> Open(const wxString& fileName, bool replace);

    Table& m_table;
    const EngineOptions& m_options;
    EngineCounters& m_counters;
    std::unique_ptr<AtomicFile> m_planned;
    wxString m_plannedName;
    bool m_plannedSimple = false;
    bool m_plannedReplace = true;
};
