// DialectSink: turns the CSV bytes the store writes (byte-order mark, ','
// between cells, '\n' after each line, text cells always quoted with their
// quotes doubled) into a CsvDialect, and passes them on to another sink.
//
// The bytes may come in pieces cut anywhere: whether the next byte is
// inside a quoted cell is kept from one piece to the next. Every byte
// outside quotes is a number, true, false, null, an element number or a
// separator (none of which can hold a delimiter, a quote or a line feed),
// so a delimiter, a record end or a cell start is known by the quote state
// alone.
#pragma once

#include <cstddef>
#include <string>

#include "ByteSink.h"
#include "CsvDialect.h"

class DialectSink : public ByteSink {
public:
    DialectSink(ByteSink& target, const CsvDialect& dialect);

    bool Write(const char* data, size_t size) override;
    // CopyFrom is ByteSink's: through memory, as every byte is looked at.
    bool Flush() override;

private:
    bool Pass();
    const char* Quoted(const char* p, const char* end);

    ByteSink& m_target;
    CsvDialect m_dialect;
    std::string m_buffer;
    size_t m_bomLeft;            // bytes of the byte-order mark still to drop
    bool m_quoted = false;       // inside a quoted cell
    bool m_quoteSeen = false;    // inside, after a quote: it ends the cell unless another follows
    bool m_cellStart = false;    // right after a cell's opening quote
};
