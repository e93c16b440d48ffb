#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SignalCleanup.h"

namespace {

unsigned DefaultMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~unsigned(mask);
}

// `path`, or the file the symbolic link there leads to, whether that exists
// or not.
std::string Resolved(const std::string& path)
{
    std::string resolved = path;
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        const ssize_t n = readlink(resolved.c_str(), link, sizeof link);
        if (n <= 0 || size_t(n) == sizeof link)
            break;
        std::string next(link, size_t(n));
        const size_t slash = resolved.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next.insert(0, resolved, 0, slash + 1);
        resolved = std::move(next);
    }
    return resolved;
}

// Temporary names start with a short piece of the target's name: a target
// whose name is near the system's limit of 255 bytes still gets one.
constexpr size_t kTempNamePiece = 32;

std::string TempPattern(const std::string& folder, const std::string& name)
{
    size_t piece = std::min(name.size(), kTempNamePiece);
    while (piece > 0 && piece < name.size() && (static_cast<unsigned char>(name[piece]) & 0xC0) == 0x80)
        --piece;  // whole UTF-8 characters only
    return folder + "." + name.substr(0, piece) + ".tabulox-";
}

}  // namespace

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

void AtomicFile::SetTemp(const std::string& name)
{
    m_temp = name;
    m_tempSlot = SignalCleanup::Add(name);
}

void AtomicFile::ForgetTemp()
{
    SignalCleanup::Remove(m_tempSlot);
    m_tempSlot = -1;
    m_temp.clear();
}

void AtomicFile::Discard()
{
    m_out.reset();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (m_into >= 0) {
        close(m_into);
        m_into = -1;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        ForgetTemp();
    }
}

// An existing file to be replaced: refused where opening it for writing
// would be (a read-only file for anyone but root, an immutable one). A
// file with other links or another owner is kept open, to be written into.
bool AtomicFile::CheckReplace()
{
    const int fd = open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    m_mode = st.st_mode & 07777;
    m_keepLinks = st.st_nlink > 1;
    m_owner = st.st_uid;
    m_group = st.st_gid;
    if (m_keepLinks || st.st_uid != geteuid() || st.st_gid != getegid())
        m_into = fd;
    else
        close(fd);
    return true;
}

bool AtomicFile::Open(const std::string& target, bool replace)
{
    Discard();
    m_target = Resolved(target);
    m_replace = replace;
    m_mode = DefaultMode();
    m_keepLinks = false;
    struct stat st;
    if (stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return false;
        if (replace && S_ISREG(st.st_mode) && !CheckReplace())
            return false;
    }
    const size_t slash = m_target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    m_pattern = TempPattern(slash == std::string::npos ? std::string() : dir, name);
    // Unnamed until complete, where the system allows: a process that is
    // stopped or dies while writing leaves nothing behind.
    if (access("/proc/self/fd", X_OK) == 0)
        m_fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        MakeTemp([this](const std::string& name) {
            m_fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return m_fd >= 0;
        });
    }
    if (m_fd < 0) {
        Discard();
        return false;
    }
    m_out = std::make_unique<FileRangeSink>(m_fd, 0);
    return true;
}

// Gives the temporary file a fresh name beside the target, made by
// `create` (false with errno EEXIST when the name is taken). The name is
// known to SignalCleanup before the file is made, so a signal meanwhile
// cannot leave it behind; names hold the process id and a count, so one
// taken was left by an earlier process of the same id, and is passed over.
template <typename Create>
bool AtomicFile::MakeTemp(Create&& create)
{
    static std::atomic<unsigned> count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        SetTemp(m_pattern + std::to_string(getpid()) + "-" + std::to_string(count++));
        if (create(m_temp))
            return true;
        const int error = errno;
        ForgetTemp();
        if (error != EEXIST)
            return false;
    }
    return false;
}

// Links the unnamed file under a temporary name beside the target.
bool AtomicFile::Name()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    return MakeTemp([&self](const std::string& name) {
        return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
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

// Writes the finished file into the target itself. Room for it is taken
// first, so a full disk is found before the old content changes; Ctrl-C,
// SIGTERM and SIGHUP are held back meanwhile and end the program once the
// file is whole, so it is never left half old, half new.
bool AtomicFile::WriteInto()
{
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return false;
    const uint64_t size = uint64_t(st.st_size);
    SignalCleanup::HoldBack();
    bool ok = !size || fallocate(m_into, 0, 0, off_t(size)) == 0 || errno == EOPNOTSUPP;
    if (ok) {
        FileRangeSink into(m_into, 0);
        ok = into.CopyFrom(m_fd, 0, size) && into.Flush() && ftruncate(m_into, off_t(size)) == 0;
    }
    const int error = errno;
    SignalCleanup::Release();
    errno = error;
    return ok && close(std::exchange(m_into, -1)) == 0;
}

// Whether the finished file is written into the target rather than renamed
// over it: to keep the target's other links, or its owner when the new file
// cannot be given to them.
bool AtomicFile::WritesInto()
{
    return m_replace && m_into >= 0 && (m_keepLinks || fchown(m_fd, m_owner, m_group) != 0);
}

bool AtomicFile::RenameOver()
{
    if (rename(m_temp.c_str(), m_target.c_str()) != 0)
        return false;
    ForgetTemp();
    return true;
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
    ForgetTemp();
    return true;
}

bool AtomicFile::PutInFree(const std::string& plain)
{
    for (int n = 0; n <= kMaxNumber; ++n) {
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
    const bool into = ok && WritesInto();
    ok = ok && (into ? WriteInto() : !m_temp.empty() || Name());
    ok = close(std::exchange(m_fd, -1)) == 0 && ok;
    if (ok && !into)
        ok = m_replace ? RenameOver() : PutInFree(plain.empty() ? m_target : plain);
    const int error = errno;
    Discard();
    errno = ok ? 0 : error;
    return ok;
}
