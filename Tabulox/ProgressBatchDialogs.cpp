#include "ProgressBatchDialogs.h"

#include <wx/cursor.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "kwxFileCommon.h"

ProgressBatchDialogs::ProgressBatchDialogs(wxWindow* parent, wxGenericProgressDialog& progress,
                                           const wxCursor& busyCursor)
    : m_parent(parent), m_progress(progress), m_busyCursor(busyCursor)
{
}

void ProgressBatchDialogs::ShowProgress(int done)
{
    // Also the moment the dialog handles the user's clicks; an empty
    // message keeps the text.
    m_progress.Update(done, wxString());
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
