// The log target's message boxes on screen: each severity with its symbol
// beside the text, its buttons and its default; Copy on an error.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/log.h>

#include "MyLogGui.h"
#include "ScreenDialogs.h"

namespace {

// A button label as it reads on screen, without the mnemonic mark.
wxString Shown(wxString label)
{
    label.Replace("&", "");
    label.Replace("_", "");
    return label;
}

bool SamePicture(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage first = a.ConvertToImage(), second = b.ConvertToImage();
    return first.GetSize() == second.GetSize() &&
           std::equal(first.GetData(), first.GetData() + 3 * first.GetWidth() * first.GetHeight(),
                      second.GetData());
}

wxString ClipboardText()
{
    wxTextDataObject text;
    if (!wxTheClipboard->Open())
        return "<clipboard unavailable>";
    const bool got = wxTheClipboard->GetData(text);
    wxTheClipboard->Close();
    return got ? text.GetText() : wxString("<no text>");
}

}  // namespace

TEST(MessageBoxOnScreen, EachSeverityWithItsSymbol)
{
    wxTheApp->SetAppDisplayName("Tabulox");
    auto* log = new MyLogGui;
    wxLog* previous = wxLog::SetActiveTarget(log);
    struct {
        wxLogLevel level;
        const char* caption;
        wxArtID symbol;
        std::vector<wxString> buttons;  // left to right
        int defaultButton;
        int answer;
    } const cases[] = {
        // The OK button is the dialog's Cancel button; Copy its OK button.
        {wxLOG_Error, "Tabulox Error", wxART_ERROR, {"OK", "Copy"}, wxID_CANCEL, wxID_OK},
        {wxLOG_Warning, "Tabulox Warning", wxART_WARNING, {"OK"}, wxID_OK, wxID_OK},
        {wxLOG_Message, "Tabulox Information", wxART_INFORMATION, {"OK"}, wxID_OK, wxID_OK},
    };
    for (const auto& c : cases) {
        const wxString text = "No JSON contents to save:\n/data/empty.json";
        wxLogGeneric(c.level, "%s", text);
        ScreenDialogs dialogs([&](const ScreenDialogs::Seen&) { return c.answer; });
        log->Flush();
        ASSERT_EQ(dialogs.m_seen.size(), 1u) << c.caption;
        const ScreenDialogs::Seen& seen = dialogs.m_seen[0];
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.text, text);
        ASSERT_TRUE(seen.symbol.IsOk()) << c.caption << ": no symbol";
        EXPECT_TRUE(SamePicture(seen.symbol, wxArtProvider::GetBitmap(c.symbol, wxART_MESSAGE_BOX)))
            << c.caption;
        std::vector<wxString> shown;
        for (const wxString& label : seen.buttons)
            shown.push_back(Shown(label));
        EXPECT_EQ(shown, c.buttons) << c.caption;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.caption;
        if (c.level == wxLOG_Error) {
            EXPECT_EQ(ClipboardText(), text) << "Copy leaves the message alone on the clipboard";
        }
    }
    wxLog::SetActiveTarget(previous);
    delete log;
}
