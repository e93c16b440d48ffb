// ByteSink: where the CSV writer sends its bytes, in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `size` bytes; false on the first failure.
    virtual bool Write(const char* data, size_t size) = 0;
    // Writes `size` bytes of the open file `fd` from `offset` on.
    virtual bool CopyFrom(int fd, uint64_t offset, uint64_t size);
    // Writes out what is buffered; false when that fails.
    virtual bool Flush() { return true; }
};

// Collects everything in a string (tests, fuzzing, small outputs).
class StringSink : public ByteSink {
public:
    bool Write(const char* data, size_t size) override
    {
        text.append(data, size);
        return true;
    }
    std::string text;
};
