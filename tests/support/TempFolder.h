// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes; and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <wx/string.h>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Canonical, as the programs print paths.
    const std::filesystem::path& Path() const { return m_path; }
    wxString Str() const { return wxString(m_path.string()); }
    // Full path of `name` inside the folder, as text.
    wxString File(const std::string& name) const { return wxString((m_path / name).string()); }

    // Writes `bytes` to `relative` (folders on the way are created).
    void Write(const std::filesystem::path& relative, std::string_view bytes) const;
    std::string Read(const std::filesystem::path& relative) const;

    // Names of everything in `folder`, hidden files included.
    static std::set<std::string> Names(const std::filesystem::path& folder);

private:
    std::filesystem::path m_path;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);
