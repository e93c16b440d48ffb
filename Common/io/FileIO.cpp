/*
 * Turns partial system calls into whole transfers. Loop repeats interrupted calls and moves on by
 * what each one transferred, while the positioned and sequential functions supply the call to
 * make. The sequential ones also wait in poll when a non-blocking descriptor has no data or no
 * room.
 */
#include "FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>

#include <poll.h>
#include <unistd.h>

namespace {

// Calls `transfer(done)` until `size` bytes are moved; false when it fails
// or moves nothing.
template <typename Transfer>
bool Loop(size_t size, Transfer&& transfer)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero has to end the loop: for pread it means the file ended first, and repeating it
        // would never finish.
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool FileIO::ReadAt(int fd, char* data, size_t size, uint64_t offset)
{
    return Loop(size, [&](size_t done) { return pread(fd, data + done, size - done, off_t(offset + done)); });
}

bool FileIO::WriteAt(int fd, const char* data, size_t size, uint64_t offset)
{
    return Loop(size, [&](size_t done) { return pwrite(fd, data + done, size - done, off_t(offset + done)); });
}

bool FileIO::Write(int fd, const char* data, size_t size)
{
    return Loop(size, [&](size_t done) {
        for (;;) {
            const ssize_t n = write(fd, data + done, size - done);
            // EINTR is returned too, and Loop then calls again with the same `done`.
            if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return n;
            // Left non-blocking by whoever opened it: wait for room.
            pollfd wait{fd, POLLOUT, 0};
            poll(&wait, 1, -1);
        }
    });
}

ssize_t FileIO::ReadSome(int fd, char* data, size_t size)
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

std::string FileIO::TempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return dir && *dir ? dir : "/tmp";
}

int FileIO::CreateTempFile()
{
    const std::string folder = TempFolder();
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // Kept because mkostemp may overwrite errno.
    const int unnamed = errno;
    std::string path = folder + "/tabulox-XXXXXX";
    // Fills in the X's in `path` itself, so the unlink below removes the right name; the open
    // descriptor keeps the file usable.
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(path.c_str());
    else if (errno == EINVAL || errno == EEXIST)
        errno = unnamed;  // the folder's own fault says more
    return fd;
}
