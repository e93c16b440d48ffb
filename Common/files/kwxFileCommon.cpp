/*
 * Logs file errors, converts cell text and works out file names. The text helpers go through
 * UTF-8, the form handed to CellText, and back to wxString. Of the name helpers, one asks the disk
 * which names are taken, the other goes by spelling alone.
 */
#include "kwxFileCommon.h"

#include <string_view>

#include <wx/log.h>

#include "CellText.h"

void ksFileCommon::OpenFailedMessage(wxString fileName)
{
    wxLogError("Error - Failed to open file:\n%s", fileName);
}

void ksFileCommon::FileNotFoundMessage(wxString fileName)
{
    wxLogError("Error - File not found:\n%s", fileName);
}

void ksFileCommon::FileWriteErrorMessage(wxString fileName)
{
    wxLogError("Error Writing to File:\n%s", fileName);
}

wxString ksFileCommon::QuoteCSVString(wxString text)
{
    // Named so that the bytes outlive the string_view, which owns nothing.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string quoted;
    CellText::Quote(std::string_view(utf8.data(), utf8.length()), quoted);
    return wxString::FromUTF8(quoted);
}

void ksFileCommon::StripHTMLTags(wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    text = wxString::FromUTF8(CellText::StripTags(std::string_view(utf8.data(), utf8.length())));
}

bool ksFileCommon::MakeNumberedFileName(wxFileName& fileName)
{
    if (!fileName.FileExists())
        return true;
    const wxString name = fileName.GetName();
    for (int n = 1; n <= 9999; ++n) {
        // Each try starts from the original name, so data(1).csv is followed by data(2).csv, not
        // data(1)(2).csv.
        wxFileName candidate(fileName);
        candidate.SetName(wxString::Format("%s(%i)", name, n));
        if (!candidate.FileExists()) {
            fileName = candidate;
            return true;
        }
    }
    return false;
}

wxString ksFileCommon::RemoveCompressionExtension(const wxString& fileName)
{
    // Split as wxFileName splits, so a hidden file named ".gz" keeps its name.
    const wxFileName name(fileName);
    const wxString ext = name.GetExt().Lower();
    if (ext != "gz" && ext != "zst")
        return fileName;
    // GetName drops just the last extension: "out/data.json.gz" gives "out/data.json".
    return wxFileName(name.GetPath(wxPATH_GET_VOLUME), name.GetName()).GetFullPath();
}
