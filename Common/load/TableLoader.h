// TableLoader: loads a JSON document into a table. Opens the input (a
// file, standard input, text in memory or an already parsed value), hands
// it with the engine options and counters to a JsonLoader feeding a
// Flattener, and starts the load over when the reader finds the document
// is other than it first read it as (several top-level values, a large
// object whose one pass did not hold). Says why a load failed.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/string.h>

#include "EngineCounters.h"
#include "EngineOptions.h"
#include "InputFile.h"
#include "JsonPointer.h"
#include "Row.h"

class Flattener;
class JsonLoader;
class MappedFile;
class Table;
class wxJSONValue;

class TableLoader {
public:
    // Loads into `table`, as `options` allow, counting in `counters`.
    TableLoader(Table& table, const EngineOptions& options, EngineCounters& counters)
        : m_table(table), m_options(options), m_counters(counters)
    {
    }

    // See CSVStore::SetRoot and CSVStore::SetProgress.
    void SetRoot(const JsonPointer& root) { m_root = root; }
    void SetProgress(InputFile::Progress progress) { m_progress = std::move(progress); }

    // Each clears the table, then loads into it; false after the cause was
    // logged, also when memory ran out. `name` stands for the input in
    // messages.
    bool LoadFile(const wxString& fileName, bool stripTags);
    bool LoadStream(int fd, bool stripTags, const wxString& name);
    bool LoadText(std::string_view text, bool stripTags, const wxString& name);
    bool LoadValue(const wxJSONValue& root, bool stripTags);

    void Clear();
    // True once a load produced a non-empty top-level row.
    bool HasData() const { return m_hasData; }
    // The last load was stopped by its progress callback.
    bool Stopped() const { return m_stopped; }

private:
    bool ReadFile(const wxString& fileName, bool stripTags);
    bool Opened(const InputFile& input, InputFile::Status status, const wxString& fileName);
    bool ReadInput(InputFile& input, const wxString& fileName, bool stripTags);
    bool LoadBuffer(const char* data, size_t size, bool stripTags, MappedFile* file);
    void Loaded(const JsonLoader& loader, Flattener& flattener, Row& top);
    void Finish(Flattener& flattener, Row& top);
    void OutOfMemory(const wxString& name);

    Table& m_table;
    const EngineOptions& m_options;
    EngineCounters& m_counters;
    JsonPointer m_root;
    InputFile::Progress m_progress;
    wxString m_name;  // the input loaded last, for messages
    bool m_hasData = false;
    bool m_stopped = false;
};
