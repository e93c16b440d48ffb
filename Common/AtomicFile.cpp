#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileRangeSink.h"

namespace {

constexpr size_t kBufferSize = 1 << 20;

unsigned DefaultMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~unsigned(mask);
}

}  // namespace

AtomicFile::~AtomicFile()
{
    Discard();
}

void AtomicFile::Discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool AtomicFile::Open(const std::string& target)
{
    Discard();
    m_target = target;
    m_failed = false;
    m_buffer.clear();
    m_written = 0;
    m_limit = UINT64_MAX;
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write through a link to its file, as opening the link would.
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved))
            m_target = resolved;
    }
    if (stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return false;
        m_mode = st.st_mode & 07777;
    } else {
        m_mode = DefaultMode();
    }
    const size_t slash = m_target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    m_temp = (slash == std::string::npos ? std::string() : dir) + "." + name + ".tabulox-XXXXXX";
    m_fd = mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temp.clear();
        return false;
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

bool AtomicFile::WriteOut(const char* p, size_t left)
{
    while (left && !m_failed) {
        ssize_t n = write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_failed = true;
        else {
            p += n;
            left -= size_t(n);
            m_written += uint64_t(n);
        }
    }
    return !m_failed;
}

bool AtomicFile::Flush()
{
    WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return !m_failed;
}

bool AtomicFile::Write(const char* data, size_t size)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (m_written + m_buffer.size() + size > m_limit)
        return m_failed = true, false;
    if (m_buffer.size() + size > kBufferSize && !Flush())
        return false;
    if (size >= kBufferSize)
        return WriteOut(data, size);
    m_buffer.append(data, size);
    return true;
}

bool AtomicFile::CopyFrom(int fd, uint64_t offset, uint64_t size)
{
    if (m_fd < 0 || m_failed || !Flush())
        return false;
    if (m_written + size > m_limit)
        return m_failed = true, false;
    loff_t from = loff_t(offset);
    while (size) {
        ssize_t n = copy_file_range(fd, &from, m_fd, nullptr, size_t(size), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)  // not supported here: copy through memory instead
            return ByteSink::CopyFrom(fd, uint64_t(from), size);
        size -= uint64_t(n);
        m_written += uint64_t(n);
    }
    return true;
}

std::unique_ptr<ByteSink> AtomicFile::Split(uint64_t length)
{
    if (m_fd < 0 || m_failed)
        return nullptr;
    m_limit = m_written + m_buffer.size() + length;
    return std::make_unique<FileRangeSink>(m_fd, m_limit);
}

bool AtomicFile::Commit()
{
    if (m_fd < 0)
        return false;
    bool ok = Flush();
    ok = fchmod(m_fd, mode_t(m_mode)) == 0 && ok;
    ok = close(m_fd) == 0 && ok;
    m_fd = -1;
    if (ok)
        ok = rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (ok)
        m_temp.clear();
    Discard();
    return ok;
}
