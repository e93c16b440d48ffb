#include "ProgressLog.h"

#include "ProgressLine.h"

// The library makes its default target on first use: made here, so there
// is one to pass messages to.
ProgressLog::ProgressLog(ProgressLine& line) : m_line(line), m_previous(wxLog::GetActiveTarget())
{
    wxLog::SetActiveTarget(this);
}

ProgressLog::~ProgressLog()
{
    wxLog::SetActiveTarget(m_previous);
}

void ProgressLog::Flush()
{
    if (m_previous)
        m_previous->Flush();
}

void ProgressLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    m_line.Clear();
    if (m_previous)
        m_previous->LogRecord(level, msg, info);
}
