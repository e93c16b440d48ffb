// FileRangeSink: writes bytes into an open file from a given offset on, in
// large blocks, with positioned writes: it leaves the file's own position
// alone, so another writer may fill another part of the file.
#pragma once

#include <cstdint>

#include "BufferedSink.h"

class FileRangeSink : public BufferedSink {
public:
    FileRangeSink(int fd, uint64_t offset) : m_fd(fd), m_offset(offset) {}

    bool CopyFrom(int fd, uint64_t offset, uint64_t size) override;

private:
    bool WriteOut(const char* data, size_t size) override;

    int m_fd;
    uint64_t m_offset;  // where the next byte out of the buffer goes
};
