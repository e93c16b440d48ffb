#include "InputFile.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileRangeSink.h"

namespace {

constexpr size_t kChunk = 1 << 20;

// Gone with the process, whatever happens to it.
int CreateTempFile()
{
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && *dir ? dir : "/tmp";
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string path = folder + "/tabulox-input-XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(path.c_str());
    return fd;
}

// Reads what is there, up to `size` bytes, waiting for a descriptor left
// non-blocking by whoever opened it. 0 at the end, -1 on an error.
ssize_t ReadSome(int fd, char* data, size_t size)
{
    for (;;) {
        const ssize_t n = read(fd, data, size);
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            return -1;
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
    char head[4];
    ssize_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = pread(fd, head, sizeof head, 0);
    m_format = Decompressor::Detect(std::string_view(head, size_t(std::max<ssize_t>(got, 0))));
    if (m_format == Decompressor::Format::None) {
        switch (m_file.Adopt(fd)) {
        case MappedFile::Status::Ok:
            return Status::Ok;
        case MappedFile::Status::NotAFile:
            return Status::NotAFile;
        case MappedFile::Status::MapFailed:
            return Status::MapFailed;
        default:
            return Status::OpenFailed;
        }
    }
    const Status status = Spool(fd, std::string(), uint64_t(st.st_size), progress);
    close(fd);
    return status;
}

InputFile::Status InputFile::OpenStream(int fd, const Progress& progress)
{
    // Enough to tell the format by.
    std::string head(4, '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ReadSome(fd, head.data() + got, head.size() - got);
        if (n < 0)
            return Status::ReadFailed;
        if (n == 0)
            break;
        got += size_t(n);
    }
    head.resize(got);
    m_format = Decompressor::Detect(head);
    return Spool(fd, std::move(head), 0, progress);
}

// Reads `fd` to its end, after the bytes `head` already read from it,
// decompressing if need be, into a temporary file, then maps that.
InputFile::Status InputFile::Spool(int fd, std::string head, uint64_t total, const Progress& progress)
{
    const int temp = CreateTempFile();
    if (temp < 0)
        return Status::NoRoom;
    Status status = Status::Ok;
    {
        FileRangeSink out(temp, 0);
        Decompressor decompressor(m_format);
        std::unique_ptr<char[]> chunk(new char[kChunk]);
        uint64_t done = head.size();
        Decompressor::Result result = decompressor.Feed(head.data(), head.size(), out);
        while (result == Decompressor::Result::Ok) {
            if (progress)
                progress(done, total);
            const ssize_t n = ReadSome(fd, chunk.get(), kChunk);
            if (n <= 0) {
                status = n < 0 ? Status::ReadFailed : Status::Ok;
                break;
            }
            done += uint64_t(n);
            result = decompressor.Feed(chunk.get(), size_t(n), out);
        }
        if (result == Decompressor::Result::Damaged || (status == Status::Ok && !decompressor.Complete()))
            status = Status::Damaged;
        else if (result == Decompressor::Result::WriteFailed || !out.Flush())
            status = Status::NoRoom;
    }
    if (status != Status::Ok) {
        close(temp);
        return status;
    }
    return m_file.Adopt(temp) == MappedFile::Status::Ok ? Status::Ok : Status::MapFailed;
}
