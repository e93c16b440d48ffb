#include "ProgressBatchDialogs.h"

#include <algorithm>

#include <wx/cursor.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "BatchProgress.h"
#include "kwxFileCommon.h"

ProgressBatchDialogs::ProgressBatchDialogs(wxWindow* parent, wxGenericProgressDialog& progress,
                                           const wxCursor& busyCursor)
    : m_parent(parent), m_progress(progress), m_busyCursor(busyCursor)
{
}

int ProgressBatchDialogs::GaugeValue(const BatchPosition& position)
{
    // Empty files alone: the share of files handled.
    const double share = position.totalBytes ? double(position.bytes) / double(position.totalBytes)
                         : position.totalFiles ? double(position.files) / position.totalFiles
                                               : 0.0;
    return std::clamp(int(share * kGaugeRange), 0, kGaugeRange - 1);
}

void ProgressBatchDialogs::ShowProgress(const BatchPosition& position)
{
    // Also the moment the dialog handles the user's clicks; an empty
    // message keeps the text. The times it shows follow the gauge, so they
    // are reckoned from bytes.
    m_progress.Update(GaugeValue(position), wxString());
}

bool ProgressBatchDialogs::WasCancelled()
{
    return m_progress.WasCancelled();
}

int ProgressBatchDialogs::AskOverwrite(bool* applyToAll, const wxString& outputPath)
{
    wxEndBusyCursor();
    const int answer = ksFileCommon::FileExistsMessage(m_parent, applyToAll, outputPath,
                                                       false, true);
    wxBeginBusyCursor(&m_busyCursor);
    return answer;
}
