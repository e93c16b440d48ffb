// CsvOutput: writes a table as CSV: a byte-order mark, the header line and
// the data lines, in the output's dialect. The store's own dialect is the
// form the rows are kept in, so its lines go out as they are (and can be
// spilled straight into a planned output, whose header line is then
// written into the room left for it); another dialect is written through
// a DialectSink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CsvDialect.h"
#include "TableOutput.h"

class TableView;

class CsvOutput : public TableOutput {
public:
    explicit CsvOutput(TableView& view) : m_view(view) {}

    void SetDialect(const CsvDialect& dialect) { m_dialect = dialect; }
    const CsvDialect& Dialect() const { return m_dialect; }

    // Writes the whole CSV to `sink` and flushes it.
    bool Write(ByteSink& sink);

    bool WriteFile(AtomicFile& file, const wxString& name) override;
    bool WriteTo(ByteSink& sink, const wxString& name) override;
    bool TakesRows() const override;
    uint64_t HeadSize(bool simpleHeaders) const override;
    bool FinishInPlace(AtomicFile& file) override;

private:
    std::string HeaderLine(const std::vector<std::string>& names) const;
    bool WriteCanonical(ByteSink& sink);

    TableView& m_view;
    CsvDialect m_dialect;
};
