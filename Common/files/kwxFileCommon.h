// ksFileCommon: static helpers shared by both programs for everything that
// touches files and cell text outside the conversion engine proper.
//
// The console program links only the operations defined in
// kwxFileCommon.cpp (messages, text operations, numbered names); the
// dialog-based and path operations live in kwxFileCommonGui.cpp, which only
// the desktop program compiles.
#pragma once

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

class ksFileCommon {
public:
    ksFileCommon() = delete;

    // --- File-error messages (logged at error level, file name inserted as is).
    static void OpenFailedMessage(wxString fileName);
    static void FileNotFoundMessage(wxString fileName);
    static void FileWriteErrorMessage(wxString fileName);

    // --- Cell text (the engine's own form of these rules is CellText).
    // Quoted CSV form: CR LF -> LF, '"' doubled, the whole put between quotes.
    static wxString QuoteCSVString(wxString text);
    // Removes "<...>" tags, folds runs of line feeds to one and drops one
    // leading line feed.
    static void StripHTMLTags(wxString& text);

    // --- Numbered names: data.csv -> data(1).csv, data(2).csv ... data(9999).csv.
    // True with `fileName` naming a free file (unchanged when it was free);
    // false, unchanged, when every numbered variant is taken.
    static bool MakeNumberedFileName(wxFileName& fileName);

    // --- Output names: a file name without its compression extension (".gz",
    // ".zst", any letter case), so data.json.gz is named as data.json is.
    // Other names come back as they are.
    static wxString RemoveCompressionExtension(const wxString& fileName);

    // --- Desktop only (kwxFileCommonGui.cpp).
    static bool CanWriteFile(wxFileName fileName);
    static int FileExistsMessage(wxWindow* parent, bool* applyToAll, wxString fileName,
                                 bool cancelLabel, bool offerKeepAll);
    static wxString FileExistsQuestion(const wxString& fileName, bool offerKeepAll);
    static int SelectInputFiles(wxWindow* parent, wxString& folder, wxString wildcard,
                                wxArrayString& paths, wxString caption, bool sortPaths);
    static int SelectFolder(wxWindow* parent, wxString& folder, wxString message, bool mustExist);
    static wxString GetExistingFolder(wxString folder);
    static wxString GetFolderFromPath(wxString path);
    static wxString GetFileNameFromPath(wxString path);
    static wxString RemoveExtension(wxString name, wxString extension);
    static void TrimRightChars(wxString& text, wxString chars);
};
