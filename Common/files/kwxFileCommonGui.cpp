// The desktop program's part of ksFileCommon: output checks, the overwrite
// question, the file and folder pickers and the path operations behind them.
#include "kwxFileCommon.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>  // also wxGenericMessageDialog
#include <wx/stdpaths.h>
#include <wx/toplevel.h>

namespace {

// Everything Normalize can do except expanding environment variables and
// "~": the paths come from the pickers and name real files, so "$HOME.json"
// must stay a file of that name.
constexpr int kNormalizeFlags =
    wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

wxString DocumentsFolder()
{
    return wxStandardPaths::Get().GetAppDocumentsDir();
}

}  // namespace

bool ksFileCommon::CanWriteFile(wxFileName fileName)
{
    const wxString path = fileName.GetFullPath();
    if (!fileName.IsOk()) {
        wxLogError("Error - invalid filename:\n%s\n", path);
        return false;
    }
    if (!fileName.DirExists()) {
        wxLogError("Error - folder does not exist:\n%s\n", path);
        return false;
    }
    // wxWidgets asks the system here (access(2) with W_OK on Unix), so the
    // answer is the one the later write will get, for this user.
    if (!wxFileName::IsDirWritable(fileName.GetPath(wxPATH_GET_VOLUME))) {
        wxLogError("Error - no write permission on this folder:\n%s\n", path);
        return false;
    }
    if (fileName.FileExists() && !wxFileName::IsFileWritable(path)) {
        wxLogError("Error - File is in use, or you do not have write permission:\n%s\n", path);
        return false;
    }
    return true;
}

wxString ksFileCommon::FileExistsQuestion(const wxString& fileName, bool offerKeepAll)
{
    wxString text = "File already exists";
    if (!fileName.empty())
        text << ":\n\n" << fileName;
    else
        text << "!";
    text << "\n\nDo you want to Overwrite the file?\n";
    if (offerKeepAll)
        text << "\nSelect KEEP ALL to save new files as numbered versions.\n";
    return text;
}

int ksFileCommon::FileExistsMessage(wxWindow* parent, bool* applyToAll, wxString fileName,
                                    bool cancelLabel, bool offerKeepAll)
{
    long style = wxYES_NO | wxICON_EXCLAMATION;
    if (offerKeepAll)
        style |= wxHELP;
    if (applyToAll) {
        *applyToAll = false;
        style |= wxCANCEL;
    }
    // The generic dialog draws the warning symbol itself; GTK's own message
    // box shows none.
    wxGenericMessageDialog dialog(parent, FileExistsQuestion(fileName, offerKeepAll), "Warning",
                                  style);

    // The program's icon is the one its main window carries.
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(parent), wxTopLevelWindow);
        top && top->GetIcon().IsOk())
        dialog.SetIcon(top->GetIcon());

    // With an all-answer the buttons are Yes, "YES TO &ALL" (the dialog's No
    // button) and a refusing button (the dialog's Cancel button).
    if (applyToAll)
        dialog.SetYesNoCancelLabels(wxID_YES, "YES TO &ALL", cancelLabel ? wxID_CANCEL : wxID_NO);
    if (offerKeepAll)
        dialog.SetHelpLabel("KEEP ALL");

    const int answer = dialog.ShowModal();
    if (!applyToAll && !offerKeepAll)
        return answer;
    switch (answer) {
    case wxID_YES:
        return wxID_YES;
    case wxID_NO:
        if (!applyToAll)
            return wxID_NO;
        *applyToAll = true;
        return wxID_YES;
    case wxID_HELP:
        if (applyToAll)
            *applyToAll = true;
        return wxID_DUPLICATE;
    default:  // the refusing button, Escape, the close box
        return wxID_NO;
    }
}

int ksFileCommon::SelectInputFiles(wxWindow* parent, wxString& folder, wxString wildcard,
                                   wxArrayString& paths, wxString caption, bool sortPaths)
{
    const wxString title = caption.empty() ? wxString("Select Input Files...") : caption;
    wxFileDialog dialog(parent, title, GetExistingFolder(folder), wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    const int result = dialog.ShowModal();
    if (result != wxID_OK) {
        paths.Empty();
        return result;
    }
    dialog.GetPaths(paths);
    if (paths.empty())
        return wxID_CANCEL;
    // The folder is the one the user was in: that of the first path as the
    // dialog gave it, before sorting.
    folder = GetFolderFromPath(paths[0]);
    if (sortPaths)
        paths.Sort();  // plain character codes: "B.json" before "a.json"
    return wxID_OK;
}

int ksFileCommon::SelectFolder(wxWindow* parent, wxString& folder, wxString message, bool mustExist)
{
    const wxString start = wxFileName::DirExists(folder) ? folder : DocumentsFolder();
    long style = wxDD_DEFAULT_STYLE;
    if (mustExist)
        style |= wxDD_DIR_MUST_EXIST;
    wxDirDialog dialog(parent, message, start, style, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    const int result = dialog.ShowModal();
    if (result == wxID_OK)
        folder = dialog.GetPath();
    return result;
}

wxString ksFileCommon::GetExistingFolder(wxString folder)
{
    wxString result = folder;
    wxFileName walk;
    walk.AssignDir(folder);
    while (!result.empty()) {
        if (wxFileName::DirExists(result))
            break;
        if (walk.GetDirCount() == 0) {
            result.clear();
            break;
        }
        walk.RemoveLastDir();
        result = walk.GetPath(wxPATH_GET_VOLUME);
    }
    if (result.empty())
        return DocumentsFolder();

    // Paths here have no drive: "/" plays the drive root, and a relative
    // path, anchored nowhere, plays a path without a drive.
    wxFileName found;
    found.AssignDir(result);
    if (!found.IsAbsolute() || found.GetDirCount() == 0)
        return DocumentsFolder();
    return result;
}

wxString ksFileCommon::GetFolderFromPath(wxString path)
{
    wxFileName name(path);
    if (!name.Normalize(kNormalizeFlags))
        return wxString();
    return name.GetPath(wxPATH_GET_VOLUME);
}

wxString ksFileCommon::GetFileNameFromPath(wxString path)
{
    wxFileName name(path);
    if (!name.Normalize(kNormalizeFlags))
        return wxString();
    return name.GetFullName();
}

wxString ksFileCommon::RemoveExtension(wxString name, wxString extension)
{
    // Positions as in the original text; -1 when absent. A dot inside a
    // folder name (before the last separator) is no extension.
    const int separator = name.Find(wxFILE_SEP_PATH, true);
    const int dot = name.Find('.', true);
    if (dot <= 0 || dot <= separator)
        return name;

    wxString result = name;
    if (extension.empty()) {
        result = name.Left(dot);
    } else {
        const int found = name.Find(extension);
        if (found > 0 && found > separator)
            result = name.Left(found);
    }
    TrimRightChars(result, ".");
    return result;
}

void ksFileCommon::TrimRightChars(wxString& text, wxString chars)
{
    while (!text.empty() && chars.Find(text.Last()) != wxNOT_FOUND)
        text.RemoveLast();
}
