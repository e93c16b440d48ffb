// The log target's message boxes on screen: each severity with its symbol
// beside the text, its buttons and its default. (What Copy puts on the
// clipboard: MyLogGuiTest.)
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/log.h>

#include "MyLogGui.h"
#include "ScreenDialogs.h"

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
        int defaultButton;  // pressed to close the box, as Enter would
    } const cases[] = {
        // The OK button is the dialog's Cancel button; Copy its OK button.
        {wxLOG_Error, "Tabulox Error", wxART_ERROR, {"OK", "Copy"}, wxID_CANCEL},
        {wxLOG_Warning, "Tabulox Warning", wxART_WARNING, {"OK"}, wxID_OK},
        {wxLOG_Message, "Tabulox Information", wxART_INFORMATION, {"OK"}, wxID_OK},
    };
    for (const auto& c : cases) {
        const wxString text = "No JSON contents to save:\n/data/empty.json";
        wxLogGeneric(c.level, "%s", text);
        ScreenDialogs dialogs([&](const ScreenDialogs::Seen&) { return c.defaultButton; });
        log->Flush();
        ASSERT_EQ(dialogs.m_seen.size(), 1u) << c.caption;
        const ScreenDialogs::Seen& seen = dialogs.m_seen[0];
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.text, text);
        EXPECT_TRUE(IsMessageBoxArt(seen.symbol, c.symbol)) << c.caption;
        EXPECT_EQ(ShownLabels(seen.buttons), c.buttons) << c.caption;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.caption;
    }
    wxLog::SetActiveTarget(previous);
    delete log;
}
