// FileRangeSink: writes bytes into an open file from a given offset on, in
// large blocks, with positioned writes: it leaves the file's own position
// alone, so another writer may fill another part of the file.
#pragma once

#include <cstdint>
#include <string>

#include "ByteSink.h"

class FileRangeSink : public ByteSink {
public:
    FileRangeSink(int fd, uint64_t offset);

    bool Write(const char* data, size_t size) override;
    bool CopyFrom(int fd, uint64_t offset, uint64_t size) override;
    bool Flush() override;

private:
    bool WriteOut(const char* data, size_t size);

    int m_fd;
    uint64_t m_offset;  // where the next byte out of the buffer goes
    std::string m_buffer;
    bool m_failed = false;
};
