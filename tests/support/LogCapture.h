// Collects every log record while it is the active target, and puts the
// previous target back at the end of the scope.
#pragma once

#include <string>
#include <vector>

#include <wx/log.h>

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
    // Texts of all records, in order, as UTF-8.
    std::vector<std::string> Messages() const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
};
