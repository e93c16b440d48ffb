// CSVStore: the table store, the programs' façade over the engine. Loads
// a JSON document into a table (TableLoader), renames the columns to
// simple headers on request and saves the table as CSV or as an Excel
// workbook (a TableOutput: CsvOutput or WorkbookOutput, chosen by the
// OutputForm) to a file (OutputFile) or a sink.
//
// Rows are serialised as they are emitted and kept in a RowSpool (memory,
// spilling to an unlinked temporary file), so a top-level array or a JSON
// Lines file of any size converts in bounded memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "ColumnChoice.h"
#include "CsvDialect.h"
#include "CsvOutput.h"
#include "EngineCounters.h"
#include "EngineOptions.h"
#include "InputFile.h"
#include "JsonPointer.h"
#include "LineRewriter.h"
#include "OutputFile.h"
#include "OutputForm.h"
#include "Row.h"
#include "Table.h"
#include "TableLoader.h"
#include "TableView.h"
#include "WorkbookOutput.h"
#include "WorkbookWriter.h"

class wxJSONValue;
class ByteSink;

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

    // Same on whatever can be read from `fd` (standard input); `name` is
    // used in messages.
    bool LoadJSONStream(int fd, bool stripTags, const wxString& name);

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
    // left memory (otherwise the table is written anew). In another dialect
    // the rows wait in that temporary file, and saving writes them through
    // the dialect into a file of its own. Clear keeps the plan.
    void PlanOutput(const wxString& fileName, bool simpleHeaders, bool replace = true);

    // The form the CSV is written in; the store's own by default. Another
    // form is written through a DialectSink, and rows then never go straight
    // into the planned output (set the dialect before PlanOutput).
    void SetDialect(const CsvDialect& dialect) { m_csv.SetDialect(dialect); }
    const CsvDialect& Dialect() const { return m_csv.Dialect(); }

    // What the table is saved as: CSV in the store's dialect (the default),
    // or an Excel workbook (WorkbookWriter), whose one sheet (or more, when
    // the rows do not fit one) is named after the file loaded; the dialect
    // then plays no part. Rows of a workbook never go straight into a
    // planned output.
    void SetForm(OutputForm form) { m_form = form; }
    OutputForm Form() const { return m_form; }
    // The value loads convert instead of the whole document ("" for the
    // whole document). A root that names nothing, or a plain value, fails
    // the load ("Error - The JSON pointer ..."); in JSON Lines it names a
    // value in each, and values with nothing there are passed over with a
    // warning that counts them (none there at all fails the load).
    void SetRoot(const JsonPointer& root) { m_loader.SetRoot(root); }

    // The columns saves write, by their names as the header shows them, in
    // that order; lines whose chosen cells are all empty are left out.
    // A name that matches no column fails the save before anything is
    // written, with a message naming it and the closest names. Nothing:
    // every column.
    void SetColumns(std::optional<ColumnChoice> columns) { m_view.SetColumns(std::move(columns)); }
    // The names of the header a save would write now. False after saying
    // why when a chosen column is missing.
    bool OutputHeaders(std::vector<std::string>& names);

    // The limits of a workbook's sheet: Excel's unless tests say otherwise.
    void SetSheetLimits(const WorkbookWriter::Limits& limits) { m_workbook.SetSheetLimits(limits); }

    // Told how far the load has read (bytes done, and the total or 0 while
    // it is unknown) on the loading thread, every so often: while a pipe or
    // a compressed file is copied out, then while the JSON is read. Its
    // answer false stops the JSON's reading: the load then succeeds with the
    // rows read so far, and Stopped() says so.
    void SetProgress(InputFile::Progress progress) { m_loader.SetProgress(std::move(progress)); }
    bool Stopped() const { return m_loader.Stopped(); }

    // Writes the table, in the store's form, to `fileName` through a
    // temporary file in the same folder that replaces the target only when
    // complete. False (nothing touched, no message) when the store holds no
    // data. A workbook whose text had to be cut, or whose rows took more
    // than one sheet, is reported once it is in place.
    bool SaveCSVFile(const wxString& fileName);

    // Writes the table as SaveCSVFile does, but replaces nothing: the file
    // goes in under `fileName` if that is still free when the file is
    // complete, else under the first free numbered name ("%s(%i)", up to
    // 9999) of `plainName` (of `fileName` when empty), and `fileName`
    // becomes the name written. NoFreeName: every name was taken; nothing
    // is left behind and nothing logged, the caller says why.
    using NewFile = OutputFile::Result;
    NewFile SaveNewCSVFile(wxString& fileName, const wxString& plainName = wxString());

    // Writes byte-order mark, header line and data lines to `sink`, in the
    // store's dialect.
    bool WriteCSV(ByteSink& sink);

    // Writes the table in the store's form to `sink` (standard output, a
    // device): the CSV, or the workbook, made in a temporary file first (a
    // workbook is written by seeking back). `name` stands for the output
    // in messages. False after the cause was logged.
    bool WriteOutput(ByteSink& sink, const wxString& name);

    // The whole CSV text in memory (tests, fuzzing).
    std::string CSVText();

    const std::vector<std::string>& Headers() const { return m_table.Headers(); }
    size_t RowCount() const { return size_t(m_table.RowCount()); }
    uint32_t MaxColumns() const { return m_table.MaxColumns(); }

    // How loads go about their work (every speed trick can be turned off)
    // and how often each trick took effect in the last load (also a failed
    // one) and the save after it.
    void SetOptions(const EngineOptions& options) { m_options = options; }
    const EngineOptions& Options() const { return m_options; }
    const EngineCounters& Counters() const { return m_counters; }

    // True once a load produced a non-empty top-level row.
    bool m_hasData = false;

private:
    // The table has data, and the columns chosen are there (false after
    // saying which is not).
    bool Ready();
    // The output of the store's form.
    TableOutput& Output();
    NewFile Save(wxString& fileName, bool replace, const wxString& plainName = wxString());
    bool Loaded(bool loaded);

    // The parts below hold references to the members above them, which
    // are made before and destroyed after them.
    EngineOptions m_options;
    EngineCounters m_counters;
    Table m_table;
    OutputForm m_form = OutputForm::Csv;
    TableView m_view{m_table};
    TableLoader m_loader{m_table, m_options, m_counters};
    CsvOutput m_csv{m_view};
    WorkbookOutput m_workbook{m_view, m_options, m_counters};
    OutputFile m_file{m_table, m_options, m_counters};  // the output planned (PlanOutput)
};
