// What a batch conversion asks of the user: the progress display with its
// Cancel button and the overwrite question. The window supplies the real
// dialogs; tests answer through their own implementation.
#pragma once

#include <wx/string.h>

struct BatchPosition;

class BatchDialogs {
public:
    virtual ~BatchDialogs() = default;

    // How far the batch is: when a file is announced (`position.files` of
    // them handled) and now and then while it is read. The user may act now.
    virtual void ShowProgress(const BatchPosition& position) = 0;

    // True once the user has asked to stop.
    virtual bool WasCancelled() = 0;

    // Asks whether the existing `outputPath` may be replaced. Answers and
    // `applyToAll` as ksFileCommon::FileExistsMessage: wxID_YES, wxID_NO or
    // wxID_DUPLICATE (keep it, write a numbered copy).
    virtual int AskOverwrite(bool* applyToAll, const wxString& outputPath) = 0;
};
