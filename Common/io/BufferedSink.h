// BufferedSink: a ByteSink that gathers small writes into large blocks for
// WriteOut, which says where the blocks go. After a failed block nothing
// more is written.
#pragma once

#include <cstddef>
#include <string>

#include "ByteSink.h"

class BufferedSink : public ByteSink {
public:
    BufferedSink();

    bool Write(const char* data, size_t size) override;
    bool Flush() override;

protected:
    // Writes all of the block; false when that fails.
    virtual bool WriteOut(const char* data, size_t size) = 0;
    bool Failed() const { return m_failed; }

private:
    bool Pass(const char* data, size_t size);

    std::string m_buffer;
    bool m_failed = false;
};
