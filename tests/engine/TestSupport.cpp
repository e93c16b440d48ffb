#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CSVStore.h"

LogCapture::LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

void LogCapture::DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&)
{
    messages.push_back(msg.utf8_string());
}

Conversion Convert(const std::string& json, bool simpleHeaders, bool stripTags)
{
    Conversion c;
    LogCapture capture;
    CSVStore store;
    c.loaded = store.LoadJSONText(json, stripTags, "mem.json");
    c.hasData = store.m_hasData;
    if (c.loaded && c.hasData) {
        if (simpleHeaders)
            store.SimplifyHeaders();
        c.csv = store.CSVText();
        if (c.csv.rfind("\xEF\xBB\xBF", 0) == 0)
            c.csv.erase(0, 3);
        else
            c.csv = "<no byte-order mark>" + c.csv;
    }
    c.log = capture.messages;
    return c;
}

std::string MakeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/tabulox-test-XXXXXX";
    if (!mkdtemp(path.data()))
        std::abort();
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}
