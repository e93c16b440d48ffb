/*
 * Bytes go to a temporary file in the target's folder and reach the final name only in Commit, so
 * a failed write leaves the target as it was. Open settles the path, permission bits and temporary
 * file; Write, CopyFrom and Flush then work through m_out, a sink on the same descriptor that
 * Resize truncates or extends. Commit flushes, names the file if it has no name yet, closes it and
 * moves it into place. Discard cleans up whatever is left.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned DefaultMode()
{
    // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~unsigned(mask);
}

}  // namespace

// The number goes before the last extension: "/a/data.csv" with 2 gives "/a/data(2).csv". A
// folder's dot does not count: "a.b/data" with 1 gives "a.b/data(1)".
std::string AtomicFile::NumberedName(const std::string& path, int n)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A name's leading dot starts no extension (".profile").
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + "(" + std::to_string(n) + ")" + path.substr(dot);
}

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

bool AtomicFile::Open(const std::string& target, bool replace)
{
    Discard();
    m_target = target;
    m_replace = replace;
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
        // An existing target's permission bits are kept for Commit to apply; until then the
        // temporary file is open to its owner only.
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
    // Falls back to a named file when /proc is not there to link through later or O_TMPFILE is
    // refused.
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
        // linkat never overwrites, so the placeholder must go first; if the name is taken again in
        // between, EEXIST leads to another attempt.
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

// Puts the named file in under `name` unless something is there (errno
// EEXIST).
bool AtomicFile::PutIn(const std::string& name)
{
    if (renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without that rename: a second link never replaces
        // anything either.
        if (link(m_temp.c_str(), name.c_str()) != 0)
            return false;
        unlink(m_temp.c_str());
    }
    m_temp.clear();
    return true;
}

bool AtomicFile::PutInFree(const std::string& plain)
{
    for (int n = 0; n <= kMaxNumber; ++n) {
        // Attempt 0 is the target itself; only the numbered names are built from `plain`.
        const std::string name = n ? NumberedName(plain, n) : m_target;
        if (PutIn(name)) {
            m_target = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;  // errno stays EEXIST
}

bool AtomicFile::Commit(const std::string& plain)
{
    if (m_fd < 0)
        return false;
    bool ok = Flush();
    m_out.reset();
    ok = ok && fchmod(m_fd, mode_t(m_mode)) == 0;
    ok = ok && (!m_temp.empty() || Name());
    // close stands first so that it runs after a failure too, and its own error fails the commit.
    // m_fd is already -1 by then, so Discard cannot close it twice.
    ok = close(std::exchange(m_fd, -1)) == 0 && ok;
    if (ok && m_replace) {
        ok = rename(m_temp.c_str(), m_target.c_str()) == 0;
        if (ok)
            m_temp.clear();
    } else if (ok) {
        ok = PutInFree(plain.empty() ? m_target : plain);
    }
    // Discard's close and unlink can change errno, by which callers tell EEXIST from other
    // failures.
    const int error = errno;
    Discard();
    errno = ok ? 0 : error;
    return ok;
}
