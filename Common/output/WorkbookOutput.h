// WorkbookOutput: writes a table as an Excel workbook, whose one sheet (or
// more, when the rows do not fit one) is named after the input: by
// FastWorkbookWriter when the engine options allow and it takes the table,
// else by WorkbookWriter (libxlsxwriter). A workbook is written by seeking
// back, so standard output gets one made in a temporary file first. Cut
// text and extra sheets are reported once the workbook is in place.
#pragma once

#include <cstdint>
#include <string>

#include "EngineCounters.h"
#include "EngineOptions.h"
#include "TableOutput.h"
#include "WorkbookWriter.h"

class TableView;

class WorkbookOutput : public TableOutput {
public:
    // `counters` is told how often the fast writer wrote.
    WorkbookOutput(TableView& view, const EngineOptions& options, EngineCounters& counters)
        : m_view(view), m_options(options), m_counters(counters)
    {
    }

    // The limits of a sheet: Excel's unless tests say otherwise.
    void SetSheetLimits(const WorkbookWriter::Limits& limits) { m_limits = limits; }

    bool Fits(const wxString& name) const override;
    bool WriteFile(AtomicFile& file, const wxString& name) override;
    bool WriteTo(ByteSink& sink, const wxString& name) override;
    void Report(const wxString& name) const override;

private:
    struct Outcome;
    bool Write(int fd, const wxString& name);
    Outcome WriteFast(const std::string& path, const std::string& sheetBase, bool zip64);
    Outcome WritePlain(const std::string& path, const std::string& sheetBase, bool zip64);
    uint64_t KeptRows();
    bool Copy(int fd, ByteSink& sink, const wxString& name);

    TableView& m_view;
    const EngineOptions& m_options;
    EngineCounters& m_counters;
    WorkbookWriter::Limits m_limits;
    uint64_t m_sheets = 0;    // of the workbook written last
    uint64_t m_cutCells = 0;  // its cells whose text was cut
};
