// FdSink: writes bytes in order to an open descriptor that may not be a
// regular file (a pipe, a terminal, a device), in large blocks.
#pragma once

#include "BufferedSink.h"

class FdSink : public BufferedSink {
public:
    explicit FdSink(int fd) : m_fd(fd) {}

private:
    bool WriteOut(const char* data, size_t size) override;

    int m_fd;
};
