#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    m_out.reset();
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
    m_pattern = (slash == std::string::npos ? std::string() : dir) + "." + name + ".tabulox-XXXXXX";
    // Unnamed until complete, where the system allows: a process that is
    // stopped or dies while writing leaves nothing behind.
    if (access("/proc/self/fd", X_OK) == 0)
        m_fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_temp = m_pattern;
        m_fd = mkostemp(m_temp.data(), O_CLOEXEC);
    }
    if (m_fd < 0) {
        m_temp.clear();
        return false;
    }
    m_out = std::make_unique<FileRangeSink>(m_fd, 0);
    return true;
}

// Links the unnamed file under a temporary name beside the target.
bool AtomicFile::Name()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A fresh name, made free again for the link.
        std::string temp = m_pattern;
        const int placeholder = mkostemp(temp.data(), O_CLOEXEC);
        if (placeholder < 0)
            return false;
        close(placeholder);
        unlink(temp.c_str());
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temp = temp;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool AtomicFile::Write(const char* data, size_t size)
{
    return m_out && m_out->Write(data, size);
}

bool AtomicFile::CopyFrom(int fd, uint64_t offset, uint64_t size)
{
    return m_out && m_out->CopyFrom(fd, offset, size);
}

bool AtomicFile::Flush()
{
    return m_out && m_out->Flush();
}

bool AtomicFile::Resize(uint64_t size)
{
    return m_fd >= 0 && ftruncate(m_fd, off_t(size)) == 0;
}

bool AtomicFile::Commit()
{
    if (m_fd < 0)
        return false;
    bool ok = Flush();
    m_out.reset();
    ok = fchmod(m_fd, mode_t(m_mode)) == 0 && ok;
    if (ok && m_temp.empty())
        ok = Name();
    ok = close(m_fd) == 0 && ok;
    m_fd = -1;
    if (ok)
        ok = rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (ok)
        m_temp.clear();
    Discard();
    return ok;
}
