// The batch's dialogs on screen: a progress dialog with Cancel, and the
// four-button overwrite question over it. The busy cursor is lifted while
// the question waits for the user.
#pragma once

#include "BatchDialogs.h"

class wxCursor;
class wxGenericProgressDialog;
class wxStaticText;
class wxWindow;

class ProgressBatchDialogs : public BatchDialogs {
public:
    ProgressBatchDialogs(wxWindow* parent, wxGenericProgressDialog& progress,
                         const wxCursor& busyCursor);

    // The gauge's maximum: it shows the share of the batch's bytes handled.
    static constexpr int kGaugeRange = 10000;
    // Where the gauge stands; never at its maximum, where the dialog would
    // wait for the user to close it.
    static int GaugeValue(const BatchPosition& position);

    void ShowProgress(const BatchPosition& position) override;
    bool WasCancelled() override;
    int AskOverwrite(bool* applyToAll, const wxString& outputPath) override;

private:
    wxString Message(const BatchPosition& position);
    wxStaticText* MessageLabel();

    wxWindow* m_parent;
    wxGenericProgressDialog& m_progress;
    const wxCursor& m_busyCursor;
};
