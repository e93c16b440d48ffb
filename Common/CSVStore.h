// CSVStore: the table store. Loads a JSON document, flattens its tree of
// objects and arrays into rows of cells under path-named columns, renames
// the columns to simple headers on request and writes the table as CSV.
//
// Rows are serialised as they are emitted and kept in a RowSpool (memory,
// spilling to an unlinked temporary file), so a top-level array or a JSON
// Lines file of any size converts in bounded memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

class wxJSONValue;
class RowSpool;
class Flattener;
class AtomicFile;
class ByteSink;
class MappedFile;
struct Cell;

class CSVStore {
public:
    // Rows beyond `rowMemory` bytes are kept in a temporary file.
    explicit CSVStore(size_t rowMemory = 1 << 20);
    ~CSVStore();
    CSVStore(const CSVStore&) = delete;
    CSVStore& operator=(const CSVStore&) = delete;

    // Clears the store, then loads and flattens the file. True when the
    // document was read and flattened (m_hasData tells whether anything is
    // there to save); false after the cause was logged, also when memory
    // ran out ("Not enough memory to convert:" and the file's name). Saving
    // reports running out of memory the same way.
    bool LoadJSONFile(const wxString& fileName, bool stripTags);

    // Same on a document held in memory; `name` is used in messages.
    bool LoadJSONText(std::string_view text, bool stripTags, const wxString& name = wxString());

    // Flattens an already parsed document.
    bool LoadJSONValue(const wxJSONValue& root, bool stripTags);

    void Clear();

    // Creates the column at the end unless a column of that name exists.
    void AddHeader(std::string_view name);

    // Simple text headers: every path becomes its last member name, unique.
    void SimplifyHeaders();
    void ReplaceHeader(int index, std::string_view newName);

    // Names, before a load, the file the table will be saved to, whether
    // its headers will be simplified first and whether it will replace an
    // existing file (SaveCSVFile) or not (SaveNewCSVFile). The rows then go
    // straight into the temporary file beside it, after room for the header
    // line; saving to that name the same way only writes the header line
    // into the room, when the columns were all known by the time the rows
    // left memory (otherwise the table is written anew). Clear keeps the plan.
    void PlanOutput(const wxString& fileName, bool simpleHeaders, bool replace = true);

    // Writes the table to `fileName` through a temporary file in the same
    // folder that replaces the target only when complete. False (nothing
    // touched, no message) when the store holds no data.
    bool SaveCSVFile(const wxString& fileName);

    // Writes the table as SaveCSVFile does, but replaces nothing: the file
    // goes in under `fileName` if that is still free when the file is
    // complete, else under the first free numbered name ("%s(%i)", up to
    // 9999) of `plainName` (of `fileName` when empty), and `fileName`
    // becomes the name written. NoFreeName: every name was taken; nothing
    // is left behind and nothing logged, the caller says why.
    enum class NewFile { Saved, Failed, NoFreeName };
    NewFile SaveNewCSVFile(wxString& fileName, const wxString& plainName = wxString());

    // Writes byte-order mark, header line and data lines to `sink`.
    bool WriteCSV(ByteSink& sink);

    // The whole CSV text in memory (tests, fuzzing).
    std::string CSVText();

    const std::vector<std::string>& Headers() const { return m_headers; }
    size_t RowCount() const;
    uint32_t MaxColumns() const { return m_maxColumns; }

    // True once a load produced a non-empty top-level row.
    bool m_hasData = false;

private:
    friend class Flattener;

    int ColumnOf(std::string_view name);  // AddHeader + index
    // Takes over the rows and new columns of `part`, a table flattened on its
    // own from the elements that follow ours in the same sequence; `part` is
    // left empty. Its lines start with `skip` empty cells, whose text
    // `prefix` replaces (the cells of the sequence's own row). False, with
    // nothing changed, unless its columns start as ours do (then every row of
    // it means what it would have meant here) and its lines can be taken so.
    bool AppendPart(CSVStore& part, uint64_t elementsBefore, std::string_view prefix = {}, size_t skip = 0);
    bool LoadBuffer(const char* data, size_t size, bool stripTags, MappedFile* file);
    void Finish(Flattener& flattener, std::vector<Cell>& top);
    std::string HeaderLine(const std::vector<std::string>& names) const;
    bool ReadJSONFile(const wxString& fileName, bool stripTags);
    void DropPlan();
    std::unique_ptr<AtomicFile> TakePlan(const wxString& fileName, bool replace);
    NewFile Save(wxString& fileName, bool replace, const wxString& plainName = wxString());
    NewFile Write(wxString& fileName, bool replace, const wxString& plainName);
    void OutOfMemory(const wxString& name);
    bool WriteHeaderInPlace(AtomicFile& file);

    std::vector<std::string> m_headers;
    std::unordered_map<std::string, int> m_headerIndex;
    uint32_t m_maxColumns = 0;
    bool m_stripTags = false;
    std::unique_ptr<RowSpool> m_rows;
    std::unique_ptr<AtomicFile> m_planned;  // see PlanOutput
    wxString m_plannedName;
    bool m_plannedSimple = false;
    bool m_plannedReplace = true;
    wxString m_source;  // the file loaded last, for messages
};
