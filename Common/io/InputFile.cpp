#include "InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIO.h"
#include "FileRangeSink.h"

namespace {

constexpr size_t kChunk = 1 << 20;

// Moves the rest of the pipe `fd` into `temp` from `offset` on inside the
// kernel (a third of the system time of a copy through memory), telling
// `progress` the bytes done. -1 when `fd` is no pipe or the system cannot
// splice it (nothing was moved then), 0 at the end, errno otherwise.
int SpliceRest(int fd, int temp, uint64_t offset, const InputFile::Progress& progress)
{
    loff_t to = loff_t(offset);
    for (bool first = true;; first = false) {
        const ssize_t n = splice(fd, nullptr, temp, &to, kChunk, SPLICE_F_MOVE);
        if (n == 0)
            return 0;
        if (n > 0) {
            if (progress)
                progress(uint64_t(to), 0);
        } else if (errno == EAGAIN) {
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            return first && errno == EINVAL ? -1 : errno;
        }
    }
}

}  // namespace

InputFile::Status InputFile::Open(const std::string& path, const Progress& progress)
{
    // Non-blocking, so a FIFO cannot stall the open; only regular files are read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Status::OpenFailed;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Status::NotAFile;
    }
    return OpenRegular(fd, uint64_t(st.st_size), progress);
}

// The regular file open at `fd`, from its start, which this takes over.
InputFile::Status InputFile::OpenRegular(int fd, uint64_t size, const Progress& progress)
{
    char head[4];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    m_format = Decompressor::Detect(std::string_view(head, size_t(std::max<ssize_t>(got, 0))));
    if (m_format == Decompressor::Format::None)
        return Map(fd);
    const Status status = Spool(fd, std::string(), size, progress);
    close(fd);
    return status;
}

InputFile::Status InputFile::OpenStream(int fd, const Progress& progress)
{
    // A regular file not yet read from (input redirected from a file) is
    // read as the file it is, without a copy.
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lseek(fd, 0, SEEK_CUR) == 0) {
        const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (own >= 0)
            return OpenRegular(own, uint64_t(st.st_size), progress);
    }
    // Enough to tell the format by.
    std::string head(4, '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = FileIO::ReadSome(fd, head.data() + got, head.size() - got);
        if (n < 0)
            return Status::ReadFailed;
        if (n == 0)
            break;
        got += size_t(n);
    }
    head.resize(got);
    m_format = Decompressor::Detect(head);
    return Spool(fd, head, 0, progress);
}

// Reads `fd` to its end, after the bytes `head` already read from it,
// decompressing if need be, into a temporary file, then maps that.
InputFile::Status InputFile::Spool(int fd, const std::string& head, uint64_t total, const Progress& progress)
{
    const int temp = FileIO::CreateTempFile();
    if (temp < 0) {
        m_error = errno;
        return Status::NoTempFile;
    }
    int spliced = -1;
    if (m_format == Decompressor::Format::None) {
        FileRangeSink start(temp, 0);
        spliced = start.Write(head.data(), head.size()) && start.Flush()
                      ? SpliceRest(fd, temp, head.size(), progress)
                      : errno;
    }
    Status status = Status::Ok;
    if (spliced < 0) {
        status = Copy(fd, head, temp, total, progress);
    } else if (spliced != 0) {
        m_error = spliced;
        const bool full = spliced == ENOSPC || spliced == EFBIG || spliced == EDQUOT;
        status = full ? Status::NoRoom : Status::ReadFailed;
    }
    if (status != Status::Ok) {
        close(temp);
        return status;
    }
    return Map(temp);
}

// Maps the file open at `fd`, which the view takes over.
InputFile::Status InputFile::Map(int fd)
{
    switch (m_file.Adopt(fd)) {
    case MappedFile::Status::Ok:
        return Status::Ok;
    case MappedFile::Status::MapFailed:
        return Status::MapFailed;
    case MappedFile::Status::NoMemory:
        return Status::NoMemory;
    default:
        return Status::OpenFailed;
    }
}

// Spool's copy, decompressing on the way.
InputFile::Status InputFile::Copy(int fd, const std::string& head, int temp, uint64_t total,
                                  const Progress& progress)
{
    FileRangeSink out(temp, 0);
    Decompressor decompressor(m_format);
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    uint64_t done = head.size();
    Status status = Status::Ok;
    Decompressor::Result result = decompressor.Feed(head.data(), head.size(), out);
    while (result == Decompressor::Result::Ok) {
        if (progress)
            progress(done, total);
        const ssize_t n = FileIO::ReadSome(fd, chunk.get(), kChunk);
        if (n <= 0) {
            status = n < 0 ? Status::ReadFailed : Status::Ok;
            break;
        }
        done += uint64_t(n);
        result = decompressor.Feed(chunk.get(), size_t(n), out);
    }
    // A copy that could not be written says nothing of the input: checked first.
    if (result == Decompressor::Result::WriteFailed || (result == Decompressor::Result::Ok && !out.Flush())) {
        m_error = errno;
        return Status::NoRoom;
    }
    if (result == Decompressor::Result::Damaged || (status == Status::Ok && !decompressor.Complete()))
        return Status::Damaged;
    return status;
}
