// AtomicFile: writes a file through a temporary file in the same folder and
// puts it in place only when everything was written, so the target is either
// untouched or complete. The temporary file has no name until it is complete
// (where the system allows that), and is removed on any failure, and when
// SIGINT, SIGTERM or SIGHUP ends the program (see SignalCleanup).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ByteSink.h"
#include "FileRangeSink.h"

class AtomicFile : public ByteSink {
public:
    // Numbered names go up to this number.
    static constexpr int kMaxNumber = 9999;

    AtomicFile() = default;
    ~AtomicFile() override;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when the folder cannot take it or
    // the target is a folder. A symbolic link stands for the file it leads
    // to, which is created if it does not exist, as writing through the
    // link would. With `replace`, an existing target is refused (false)
    // where opening it for writing would be: one the user may not write.
    // Without, Commit never replaces anything.
    bool Open(const std::string& target, bool replace = true);
    bool Write(const char* data, size_t size) override;
    // Copies inside the kernel where the file systems allow it.
    bool CopyFrom(int fd, uint64_t offset, uint64_t size) override;
    bool Flush() override;
    // Flushes, closes and puts the file in place.
    // Replacing: renamed over the target, which so never shows a partial
    // file; but a target with other hard links, or owned by someone the new
    // file cannot be given to, is written into instead, so its links and
    // owner stay.
    // Not replacing: put in under the target's name if that is still free,
    // else under the first free numbered name ("name(n).ext", n from 1 to
    // kMaxNumber) of `plain` (the target when empty), which Target() then
    // gives; false with errno EEXIST when every name is taken.
    bool Commit(const std::string& plain = std::string());

    // The temporary file, for writers of their own (-1 when not open).
    int Fd() const { return m_fd; }
    const std::string& Target() const { return m_target; }
    // Cuts or extends the temporary file to `size` bytes.
    bool Resize(uint64_t size);

    // Whether the temporary file has a name already (the system keeps no
    // unnamed files here): such a file is best created as late as possible.
    bool Named() const { return !m_temp.empty(); }

    // The name "%s(%i)" makes of `path`: `n` after the file's name, before
    // its extension.
    static std::string NumberedName(const std::string& path, int n);

private:
    void Discard();
    bool Name();
    template <typename Create>
    bool MakeTemp(Create&& create);
    void SetTemp(const std::string& name);
    void ForgetTemp();
    bool CheckReplace();
    bool WritesInto();
    bool WriteInto();
    bool RenameOver();
    bool PutInFree(const std::string& plain);
    bool PutIn(const std::string& name);

    std::string m_target;
    std::string m_pattern;  // the start of temporary names
    std::string m_temp;     // the temporary file's name, once it has one
    int m_tempSlot = -1;    // its place with SignalCleanup
    int m_fd = -1;
    unsigned m_mode = 0;
    bool m_replace = true;
    // Replacing an existing file: the file itself, opened for writing, when
    // it has other links (m_keepLinks) or another owner (m_owner, m_group).
    int m_into = -1;
    bool m_keepLinks = false;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    std::unique_ptr<FileRangeSink> m_out;  // the temporary file's bytes
};
