// A fresh folder under the system's temporary folder with the sub-folders
// the tests use; removed with its contents when the object goes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path In() const { return m_path / "in"; }     // inputs
    std::filesystem::path Out() const { return m_path / "out"; }   // outputs
    std::filesystem::path Temp() const { return m_path / "tmp"; }  // the child's TMPDIR

    static void Write(const std::filesystem::path& file, std::string_view bytes);
    static std::string Read(const std::filesystem::path& file);
    // Names of everything in `folder`, hidden files included.
    static std::set<std::string> Names(const std::filesystem::path& folder);

private:
    std::filesystem::path m_path;
};
