// ProgressLog: while it lives, every logged message first clears the
// progress line, then goes to the log target that was active before, in
// that target's own form.
#pragma once

#include <wx/log.h>

class ProgressLine;

class ProgressLog : public wxLog {
public:
    explicit ProgressLog(ProgressLine& line);
    ~ProgressLog() override;
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    ProgressLine& m_line;
    wxLog* m_previous;
};
