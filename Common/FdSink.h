// FdSink: writes bytes in order to an open descriptor that may not be a
// regular file (a pipe, a terminal, a device), in large blocks.
#pragma once

#include <string>

#include "ByteSink.h"

class FdSink : public ByteSink {
public:
    explicit FdSink(int fd);

    bool Write(const char* data, size_t size) override;
    bool Flush() override;

private:
    bool WriteOut(const char* data, size_t size);

    int m_fd;
    std::string m_buffer;
    bool m_failed = false;
};
