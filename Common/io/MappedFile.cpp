/*
 * Maps a regular file read-only and survives the file shrinking while it is read. Touching a page
 * past the new end raises SIGBUS; the handler puts a page of zeros there and sets a flag that
 * Truncated reports. The watched range is global, so one view at a time can be guarded: Adopt
 * starts the watch and the destructor ends it.
 */
#include "MappedFile.h"

#include <atomic>
#include <cstdint>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIO.h"

namespace {

// The open view, for the bus-error handler.
std::atomic<const char*> g_begin{nullptr};
std::atomic<size_t> g_size{0};
std::atomic<bool> g_truncated{false};
size_t g_pageSize = 0;
struct sigaction g_previous;

void OnBusError(int, siginfo_t* info, void*)
{
    const char* address = static_cast<const char*>(info->si_addr);
    const char* begin = g_begin.load();
    if (begin && address >= begin && address < begin + g_size.load()) {
        // Rounds down to the page start: with 4096-byte pages, 0x12345 becomes 0x12000.
        void* page = reinterpret_cast<void*>(uintptr_t(address) & ~uintptr_t(g_pageSize - 1));
        // MAP_FIXED replaces just this page of the view, at the same address.
        if (mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            g_truncated.store(true);
            return;  // the read is made again and finds zeros
        }
    }
    // Not a page of the view: fault again with what was there before.
    sigaction(SIGBUS, &g_previous, nullptr);
}

void Watch(const char* begin, size_t size)
{
    g_pageSize = size_t(sysconf(_SC_PAGESIZE));
    g_truncated.store(false);
    g_size.store(size);
    // Stored after the size, since the handler takes a non-null begin to mean that the size is
    // valid.
    g_begin.store(begin);
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

void Unwatch()
{
    sigaction(SIGBUS, &g_previous, nullptr);
    g_begin.store(nullptr);
    g_size.store(0);
}

}  // namespace

MappedFile::~MappedFile()
{
    if (m_fd >= 0)
        close(m_fd);
    // An empty file was neither mapped nor watched, so there is no handler to restore.
    if (!m_mapped)
        return;
    Unwatch();
    munmap(const_cast<char*>(m_data), m_size);
}

bool MappedFile::Truncated() const
{
    return m_mapped && g_truncated.load();
}

MappedFile::Status MappedFile::Open(const std::string& path)
{
    // Non-blocking, so a FIFO cannot stall the open; only regular files are read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Status::OpenFailed;
    return Adopt(fd);
}

// Takes over `fd` on every path: closed on failure or for an empty file, otherwise kept open for
// Copy.
MappedFile::Status MappedFile::Adopt(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Status::NotAFile;
    }
    m_size = size_t(st.st_size);
    // mmap rejects a length of zero, so an empty file succeeds without a mapping.
    if (m_size == 0) {
        close(fd);
        return Status::Ok;
    }
    void* p = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        // Read before close, which may change errno.
        const bool noMemory = errno == ENOMEM;
        close(fd);
        m_size = 0;
        return noMemory ? Status::NoMemory : Status::MapFailed;
    }
    m_fd = fd;
    madvise(p, m_size, MADV_SEQUENTIAL);
    m_data = static_cast<const char*>(p);
    m_mapped = true;
    Watch(m_data, m_size);
    return Status::Ok;
}

void MappedFile::GiveBack(const char*& released, const char* at)
{
    // Each release is a system call: pages go back in large steps.
    constexpr size_t kStep = 32 << 20;
    if (size_t(at - released) >= kStep) {
        Release(released, at);
        released = at;
    }
}

void MappedFile::Release(const char* from, const char* upTo)
{
    if (!m_mapped || from < m_data || upTo <= from)
        return;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds inwards, so pages only partly in the range stay: with 4096-byte pages, offsets 5000
    // to 13000 release 8192 to 12288. A released page is read from the file again if touched
    // later.
    const size_t begin = (size_t(from - m_data) + page - 1) / page * page;
    const size_t end = size_t(upTo - m_data) / page * page;
    if (end > begin)
        madvise(const_cast<char*>(m_data) + begin, end - begin, MADV_DONTNEED);
}

bool MappedFile::Copy(const char* from, size_t size, char* out) const
{
    // Compares with what remains instead of adding to `from`, which could overflow.
    if (from < m_data || size > m_size - size_t(from - m_data))
        return false;
    // Reads through the descriptor, not the mapping, so a shortened file gives false here instead
    // of zeros.
    if (FileIO::ReadAt(m_fd, out, size, uint64_t(from - m_data)))
        return true;
    g_truncated.store(true);
    return false;
}
