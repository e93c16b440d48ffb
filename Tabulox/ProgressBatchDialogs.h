// The batch's dialogs on screen: a progress dialog with Cancel, and the
// four-button overwrite question over it. The busy cursor is lifted while
// the question waits for the user.
#pragma once

#include "BatchDialogs.h"

class wxCursor;
class wxGenericProgressDialog;
class wxWindow;

class ProgressBatchDialogs : public BatchDialogs {
public:
    ProgressBatchDialogs(wxWindow* parent, wxGenericProgressDialog& progress,
                         const wxCursor& busyCursor);

    void ShowProgress(int done) override;
    bool WasCancelled() override;
    int AskOverwrite(bool* applyToAll, const wxString& outputPath) override;

private:
    wxWindow* m_parent;
    wxGenericProgressDialog& m_progress;
    const wxCursor& m_busyCursor;
};
