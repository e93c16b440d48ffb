// The log target's message boxes, answered through wxTEST_DIALOG.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "MyLogGui.h"

namespace {
// Checks what MyLogGui shows on Flush without anyone at the screen. The fixture makes a new target
// active, so whatever a test logs lands there; wxTEST_DIALOG then runs Flush while
// ExpectMessageBox answers the modal box in the user's place and copies its texts and style into a
// SeenBox for the test to read. The clipboard is shared state: it holds "before" when a test
// begins, so both a copy and its absence can be seen.
struct SeenBox {
    int shown = 0;
    wxString message;
    wxString caption;
    long style = 0;
    wxString okLabel;
    wxString cancelLabel;
};

// Records the message box it meets and answers it with `answer`.
class ExpectMessageBox : public wxExpectModalBase<wxGenericMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(SeenBox& seen, int answer) : m_seen(seen), m_answer(answer) {}

protected:
    // The value returned here becomes the result of ShowModal, and no box appears. The method is
    // const, yet it can fill the record because m_seen is a reference.
    int OnInvoked(wxGenericMessageDialog* box) const override
    {
        ++m_seen.shown;
        m_seen.message = box->GetMessage();
        m_seen.caption = box->GetCaption();
        m_seen.style = box->GetMessageDialogStyle();
        // Lower case lets the tests look for "copy" or "ok" however the button spells it.
        m_seen.okLabel = box->GetOKLabel().Lower();
        m_seen.cancelLabel = box->GetCancelLabel().Lower();
        return m_answer;
    }

private:
    SeenBox& m_seen;
    int m_answer;
};

// Trouble comes back as a text in angle brackets, so a failed comparison prints its cause.
wxString ClipboardText()
{
    wxTextDataObject text;
    if (!wxTheClipboard->Open())
        return "<clipboard unavailable>";
    const bool got = wxTheClipboard->GetData(text);
    wxTheClipboard->Close();
    return got ? text.GetText() : wxString("<no text>");
}

void SetClipboardText(const wxString& value)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(value));
    wxTheClipboard->Close();
}

class MyLogGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        wxTheApp->SetAppDisplayName("Tabulox");
        m_log = new MyLogGui;
        // The former target is handed back, not deleted. TearDown must reinstall it before
        // deleting m_log, or logging would go through a dangling pointer.
        m_previous = wxLog::SetActiveTarget(m_log);
        SetClipboardText("before");
    }
    void TearDown() override
    {
        wxLog::SetActiveTarget(m_previous);
        delete m_log;
    }

    MyLogGui* m_log = nullptr;
    wxLog* m_previous = nullptr;
};

const wxString kError = "Error - File not found:\n/data/missing.json";
}  // namespace

TEST_F(MyLogGuiTest, SingleErrorOffersCopyAndOKWithOKTheDefault)
{
    wxLogError(kError);
    SeenBox seen;
    // wxID_CANCEL presses the button labelled "OK", which sits in the cancel position; wxID_OK
    // would press the copy button.
    wxTEST_DIALOG(m_log->Flush(), ExpectMessageBox(seen, wxID_CANCEL));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.message, kError);
    EXPECT_EQ(seen.caption, "Tabulox Error");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_TRUE(seen.style & wxOK);
    EXPECT_TRUE(seen.style & wxCANCEL);
    EXPECT_TRUE(seen.style & wxCANCEL_DEFAULT);
    EXPECT_NE(seen.okLabel.Find("copy"), wxNOT_FOUND) << seen.okLabel;
    EXPECT_NE(seen.cancelLabel.Find("ok"), wxNOT_FOUND) << seen.cancelLabel;
    EXPECT_EQ(seen.cancelLabel.Find("cancel"), wxNOT_FOUND) << seen.cancelLabel;
    // "OK" (the cancel position) leaves the clipboard alone.
    EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(MyLogGuiTest, CopyLeavesExactlyTheMessageOnTheClipboard)
{
    wxLogError(kError);
    SeenBox seen;
    wxTEST_DIALOG(m_log->Flush(), ExpectMessageBox(seen, wxID_OK));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(ClipboardText(), kError);
}

TEST_F(MyLogGuiTest, WarningsAndMessagesGetOKOnly)
{
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*log)(const wxString&);
        long icon;
        const char* caption;
    } cases[] = {
        {[](const wxString& text) { wxLogWarning(text); }, wxICON_EXCLAMATION, "Tabulox Warning"},
        {[](const wxString& text) { wxLogMessage(text); }, wxICON_INFORMATION,
         "Tabulox Information"},
    };
    for (const Case& c : cases) {
        c.log("Converted 2 out of 3 files.\n");
        SeenBox seen;
        // The same answer copies the text in an error box; here it is the plain OK and must leave
        // the clipboard alone.
        wxTEST_DIALOG(m_log->Flush(), ExpectMessageBox(seen, wxID_OK));
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_TRUE(seen.style & c.icon);
        EXPECT_TRUE(seen.style & wxOK);
        EXPECT_FALSE(seen.style & wxCANCEL);
        EXPECT_EQ(seen.okLabel.Find("copy"), wxNOT_FOUND) << seen.okLabel;
        EXPECT_EQ(ClipboardText(), "before");
    }
}
