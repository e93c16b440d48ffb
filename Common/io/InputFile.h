// InputFile: the bytes of an input as one regular file mapped whole, which
// is what the engine reads. A plain file is mapped as it is. A compressed
// file (gzip or zstd, told by its first bytes), or whatever comes through a
// pipe, is first written out to an unlinked temporary file in $TMPDIR (or
// /tmp) and that is mapped: memory stays flat however large the input, at
// the cost of that much temporary disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Decompressor.h"
#include "MappedFile.h"

class InputFile {
public:
    // NoTempFile: the temporary copy could not be made; NoRoom: it could
    // not be written (Error() tells why, TempFolder() where).
    enum class Status { Ok, NotAFile, OpenFailed, MapFailed, ReadFailed, Damaged, NoTempFile, NoRoom, NoMemory };
    // Told the bytes read so far and the total (0 while unknown), on the
    // calling thread; its answer is not asked for here.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;

    // A regular file, by name.
    Status Open(const std::string& path, const Progress& progress = nullptr);
    // Whatever can be read from `fd` (standard input), to its end: a pipe
    // is copied out first, a regular file not yet read from is read in
    // place. The descriptor stays open.
    Status OpenStream(int fd, const Progress& progress = nullptr);

    MappedFile& Mapped() { return m_file; }
    Decompressor::Format Format() const { return m_format; }
    // The system's error number of the last failure.
    int Error() const { return m_error; }

private:
    Status OpenRegular(int fd, uint64_t size, const Progress& progress);
    Status Map(int fd);
    Status Spool(int fd, const std::string& head, uint64_t total, const Progress& progress);
    Status Copy(int fd, const std::string& head, int temp, uint64_t total, const Progress& progress);

    MappedFile m_file;
    Decompressor::Format m_format = Decompressor::Format::None;
    int m_error = 0;
};
