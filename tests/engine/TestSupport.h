// Helpers for the engine tests: converting text in memory and capturing
// what was logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

// Collects every logged message while it lives.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
};

struct Conversion {
    bool loaded = false;
    bool hasData = false;
    std::string csv;                 // without the byte-order mark
    std::vector<std::string> log;
};

// Loads `json`, optionally simplifies the headers, and writes the CSV.
Conversion Convert(const std::string& json, bool simpleHeaders = false, bool stripTags = false);

// A fresh, empty folder under the system's temporary folder.
std::string MakeTempDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
