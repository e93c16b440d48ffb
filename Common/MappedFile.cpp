/*
 * Maps a regular file read-only and lets the reader hand back pages it has passed, so a large file
 * need not stay resident. The mapping lasts until the destructor.
 */
#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kReleaseStep = 32 << 20;
}

MappedFile::~MappedFile()
{
    if (m_mapped)
        munmap(const_cast<char*>(m_data), m_size);
}

MappedFile::Status MappedFile::Open(const std::string& path)
{
    // Non-blocking, so a FIFO cannot stall the open; only regular files are read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Status::OpenFailed;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Status::NotAFile;
    }
    m_size = size_t(st.st_size);
    // mmap refuses a zero length, so an empty file is Ok with no mapping.
    if (m_size == 0) {
        close(fd);
        return Status::Ok;
    }
    void* p = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives the descriptor.
    close(fd);
    if (p == MAP_FAILED) {
        m_size = 0;
        return Status::MapFailed;
    }
    madvise(p, m_size, MADV_SEQUENTIAL);
    m_data = static_cast<const char*>(p);
    m_mapped = true;
    return Status::Ok;
}

void MappedFile::Release(const char* upTo)
{
    if (!m_mapped || upTo < m_data)
        return;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounded down to keep the page that holds upTo: with 4096-byte pages, offset 10000 gives
    // 8192.
    const size_t end = size_t(upTo - m_data) / page * page;
    if (end < m_released + kReleaseStep)
        return;
    madvise(const_cast<char*>(m_data) + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}
