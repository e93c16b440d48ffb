// MappedFile: a read-only view of a whole file.
//
// Pages the reader has passed can be given back (Release), so reading a
// file of any size front to back keeps only a window of it in memory. Pages
// given back are read in again if touched later, so the view stays whole.
//
// A file that another process cuts short while it is mapped would make the
// reader fault (SIGBUS) past its new end. While a view is open, such pages
// read as zeros instead and Truncated() tells the caller to discard what it
// read. One view is open at a time.
#pragma once

#include <cstddef>
#include <string>

class MappedFile {
public:
    // NoMemory: the file cannot be mapped for want of address space (a
    // memory limit such as ulimit -v).
    enum class Status { Ok, NotAFile, OpenFailed, MapFailed, NoMemory };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    Status Open(const std::string& path);
    // Maps the file open at `fd`, which the view then owns (closed here
    // when it is not a regular file).
    Status Adopt(int fd);

    const char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

    // Gives back the pages wholly inside [from, upTo), which the caller has
    // read. Readers of different stretches of the file may call it at once.
    void Release(const char* from, const char* upTo);
    // Release from `released` up to `at` once that is a step of some
    // megabytes, moving `released` on: for a reader walking front to back.
    void GiveBack(const char*& released, const char* at);

    // Copies [from, from + size) of the view to `out`, reading the file:
    // that costs less than mapping the pages in. False when the file has
    // become shorter (Truncated() then says so).
    bool Copy(const char* from, size_t size, char* out) const;

    // True when the file became shorter while it was read.
    bool Truncated() const;

private:
    int m_fd = -1;
    const char* m_data = "";
    size_t m_size = 0;
    bool m_mapped = false;
};
