/*
 * Installs itself as wxLog's active target and stores each record it receives, in order, without
 * passing it on to the previous target.
 */
#include "LogCapture.h"

LogCapture::LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}

LogCapture::~LogCapture()
{
    // Nested captures must end in reverse order, or a target already gone could become active
    // again.
    wxLog::SetActiveTarget(m_previous);
}

std::vector<wxString> LogCapture::Texts(wxLogLevel level) const
{
    std::vector<wxString> texts;
    for (const Record& record : m_records)
        if (record.level == level)
            texts.push_back(record.text);
    return texts;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::vector<std::string> texts;
    for (const Record& record : m_records)
        texts.push_back(record.text.utf8_string());
    return texts;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    m_records.push_back({level, msg});
}
