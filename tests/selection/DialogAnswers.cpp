/*
 * Plays the user in GTK's modal pickers and in message boxes. An answer first copies what the
 * dialog shows into the caller's record, if one was given, then returns the button result the
 * dialog is to end with. The picker answers that choose something also drive the GTK widget
 * itself: they set its folder, then run the event loop until the widget reports the expected
 * state, because GTK loads folders asynchronously.
 */
#include "DialogAnswers.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "GtkFunction.h"

namespace {

void SetCurrentFolder(wxWindow* dialog, const wxString& folder)
{
    // Looked up on the first call and kept for later ones. The result of the call is dropped, so
    // callers poll the widget to learn whether the folder was taken.
    static auto setFolder = Gtk<int (*)(void*, const char*)>("gtk_file_chooser_set_current_folder");
    setFolder(dialog->m_widget, folder.utf8_str());
}

size_t SelectedCount(wxWindow* dialog)
{
    static auto getFilenames = Gtk<void* (*)(void*)>("gtk_file_chooser_get_filenames");
    static auto length = Gtk<unsigned (*)(void*)>("g_slist_length");
    static auto freeFull = Gtk<void (*)(void*, void (*)(void*))>("g_slist_free_full");
    static auto gFree = Gtk<void (*)(void*)>("g_free");
    // The caller owns both the list and its strings, hence the full free below. No selection gives
    // a null list, which counts as 0.
    void* list = getFilenames(dialog->m_widget);
    const size_t count = length(list);
    freeFull(list, gFree);
    return count;
}

wxString CurrentFolder(wxWindow* dialog)
{
    static auto getFolder = Gtk<char* (*)(void*)>("gtk_file_chooser_get_current_folder");
    static auto gFree = Gtk<void (*)(void*)>("g_free");
    char* folder = getFolder(dialog->m_widget);
    // Copied before the free; a null folder becomes an empty string.
    const wxString result = folder ? wxString::FromUTF8(folder) : wxString();
    gFree(folder);
    return result;
}

// Lets the picker read its folder: up to ten seconds of event processing
// (a loaded machine running other tests beside this one).
template <class Done>
bool SpinUntil(Done done)
{
    wxStopWatch watch;
    // The condition is tested before the clock, so one that already holds succeeds without any
    // wait.
    while (!done()) {
        if (watch.Time() > 10000)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void Record(wxFileDialog* dialog, SeenFileDialog* seen)
{
    if (!seen)
        return;
    seen->message = dialog->GetMessage();
    seen->directory = dialog->GetDirectory();
    seen->wildcard = dialog->GetWildcard();
    seen->style = dialog->GetWindowStyle();
}

}  // namespace

int ChooseFiles::OnInvoked(wxFileDialog* dialog) const
{
    Record(dialog, m_seen);
    dialog->SetFilterIndex(m_filterIndex);
    SetCurrentFolder(dialog, m_folder);
    static auto selectAll = Gtk<void (*)(void*)>("gtk_file_chooser_select_all");
    // Selecting before the folder's list exists only makes GTK complain.
    SpinUntil([n = 0]() mutable { return ++n > 10; });
    // Selects again on each round, since files may still be arriving in the list. The count must
    // match exactly: with 3 expected, a folder of 4 runs into the timeout.
    const bool selected = SpinUntil([&] {
        selectAll(dialog->m_widget);
        return SelectedCount(dialog) == m_count;
    });
    EXPECT_TRUE(selected) << "the picker did not show the " << m_count << " files of "
                          << m_folder.utf8_string();
    return wxID_OK;
}

int LeaveFilePicker::OnInvoked(wxFileDialog* dialog) const
{
    Record(dialog, m_seen);
    return m_button;
}

int ChooseFolder::OnInvoked(wxDirDialog* dialog) const
{
    // Recorded before the empty-folder exit, so a cancelled picker is described too.
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        m_seen->style = dialog->GetWindowStyle();
    }
    if (m_folder.empty())
        return wxID_CANCEL;
    // The picker takes its folder when its Select button answers; with
    // nothing selected inside, the chosen folder is the one it shows.
    SetCurrentFolder(dialog, m_folder);
    static auto emit = Gtk<void (*)(void*, const char*, ...)>("g_signal_emit_by_name");
    constexpr int kGtkResponseAccept = -3;
    // Answering earlier could return the folder shown before. The paths are compared as text, so a
    // trailing slash in one of them would time out.
    EXPECT_TRUE(SpinUntil([&] { return CurrentFolder(dialog) == m_folder; }))
        << "the folder picker did not open " << m_folder.utf8_string();
    emit(dialog->m_widget, "response", kGtkResponseAccept);
    return wxID_OK;
}

int AnswerQuestion::OnInvoked(wxDialog* dialog) const
{
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (!box)
        return wxID_NONE;  // not a message box: not the dialog expected
    if (m_seen) {
        m_seen->message = box->GetMessage();
        m_seen->caption = box->GetCaption();
        m_seen->style = box->GetMessageDialogStyle();
        m_seen->yesLabel = box->GetYesLabel();
        m_seen->noLabel = box->GetNoLabel();
        m_seen->cancelLabel = box->GetCancelLabel();
        m_seen->helpLabel = box->GetHelpLabel();
    }
    return m_button;
}
