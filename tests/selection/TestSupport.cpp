#include "TestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tabulox-sel-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Tests make folders read-only; give the rights back so removal works
    // for users other than root too.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

LogCapture::LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

std::vector<wxString> LogCapture::Texts(wxLogLevel level) const
{
    std::vector<wxString> texts;
    for (const auto& record : m_records)
        if (record.level == level)
            texts.push_back(record.text);
    return texts;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    m_records.push_back({level, msg});
}

AccessAsNobody::AccessAsNobody()
{
    if (getuid() != 0)
        return;
    constexpr uid_t nobody = 65534;
    m_ok = setreuid(nobody, static_cast<uid_t>(-1)) == 0;
    m_switched = m_ok;
}

AccessAsNobody::~AccessAsNobody()
{
    if (m_switched && setreuid(0, static_cast<uid_t>(-1)) != 0)
        std::abort();  // the rest of the run would test the wrong user
}
