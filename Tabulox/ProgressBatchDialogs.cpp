#include "ProgressBatchDialogs.h"

#include <algorithm>

#include <wx/cursor.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "BatchProgress.h"
#include "ProgressMessage.h"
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
    // Also the moment the dialog handles the user's clicks. The times it
    // shows follow the gauge, so they are reckoned from bytes.
    m_progress.Update(GaugeValue(position), Message(position));
    // A Cancel taken just now: the dialog says so at once. It no longer
    // takes a message itself, so the text is set on its label.
    if (m_progress.WasCancelled())
        if (wxStaticText* label = MessageLabel())
            label->SetLabel(Message(position));
}

wxString ProgressBatchDialogs::Message(const BatchPosition& position)
{
    return ProgressMessage::Text(position.name, position.files, position.totalFiles,
                                 m_progress.WasCancelled());
}

// The dialog's message line, the text that shows what it was last told.
wxStaticText* ProgressBatchDialogs::MessageLabel()
{
    for (wxWindow* child : m_progress.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child);
            label && label->GetLabel() == m_progress.GetMessage())
            return label;
    return nullptr;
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
