// Small fixtures shared by the selection and batch tests.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/string.h>

// Readable wxString values in test failures.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

inline wxArrayString Paths(std::initializer_list<wxString> paths)
{
    wxArrayString array;
    for (const wxString& path : paths)
        array.Add(path);
    return array;
}

// A fresh folder under the system's temporary folder, removed with
// everything in it at the end of the scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    wxString Str() const { return wxString(m_path.string()); }
    // Full path of `name` inside the folder, as text.
    wxString File(const std::string& name) const { return wxString((m_path / name).string()); }

private:
    std::filesystem::path m_path;
};

void WriteText(const std::filesystem::path& path, const std::string& text);
std::string ReadText(const std::filesystem::path& path);

// Collects every log record while it is the active target, and puts the
// previous target back at the end of the scope.
class LogCapture : public wxLog {
public:
    struct Record {
        wxLogLevel level;
        wxString text;
    };

    LogCapture();
    ~LogCapture() override;

    std::vector<Record> m_records;

    // Texts of the records of one level, in order.
    std::vector<wxString> Texts(wxLogLevel level) const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
};

// access(2) answers for the real user, and root passes every permission
// test. While this lives, the process's real user is "nobody" and its
// effective user stays root, so permission bits count for access(2) while
// the test itself still may create and remove anything. Does nothing when
// the tests do not run as root.
class AccessAsNobody {
public:
    AccessAsNobody();
    ~AccessAsNobody();
    AccessAsNobody(const AccessAsNobody&) = delete;
    AccessAsNobody& operator=(const AccessAsNobody&) = delete;

    // False when the switch was needed but the system refused it.
    bool Ok() const { return m_ok; }

private:
    bool m_switched = false;
    bool m_ok = true;
};
