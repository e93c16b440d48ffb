// The main window on screen: its state at start, its size under the window
// manager, the EXECUTE rule, the header choice, Escape (also on an open
// menu) and the About entry.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "DialogProbe.h"
#include "FrameFit.h"
#include "MainFrame.h"
#include "WindowManager.h"

namespace {
class MainFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new MainFrame;
        m_frame->Show();
        DispatchPending();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        DispatchPending();
    }

    bool ExecuteEnabledAfterIdle()
    {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return m_frame->m_executeButton->IsEnabled();
    }

    // Escape as it reaches the window from one of its controls.
    bool PressEscapeIn(wxWindow* control)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(control);
        control->ProcessWindowEvent(key);
        DispatchPending();
        return key.GetSkipped();
    }

    void ChooseHeaders(wxRadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent choice(wxEVT_RADIOBUTTON, radio->GetId());
        choice.SetEventObject(radio);
        choice.SetInt(1);
        radio->ProcessWindowEvent(choice);
    }

    wxWeakRef<MainFrame> m_frame;
};
}  // namespace

TEST_F(MainFrameTest, StartsWithNothingChosenAndExecuteDisabled)
{
    EXPECT_FALSE(ExecuteEnabledAfterIdle());
    EXPECT_TRUE(m_frame->m_simpleHeadersRadio->GetValue());
    EXPECT_FALSE(m_frame->m_structureHeadersRadio->GetValue());
    EXPECT_TRUE(m_frame->m_simpleHeaders);
    EXPECT_FALSE(m_frame->m_stripHtmlCheck->GetValue());
    EXPECT_FALSE(m_frame->m_keepFileTimeCheck->GetValue());
    EXPECT_TRUE(m_frame->m_inputFilesText->IsEmpty());
    EXPECT_TRUE(m_frame->m_outputFolderText->IsEmpty());
    wxWindow* group = m_frame->FindWindow(ID_INPUT_GROUP);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLabel(), "Input Files:");
    EXPECT_EQ(m_frame->GetTitle(), "Tabulox");
    EXPECT_EQ(m_frame->m_executeButton->GetLabel(), "EXECUTE");
    EXPECT_EQ(m_frame->m_quitButton->GetLabel(), "QUIT");
}

TEST_F(MainFrameTest, IsFixedAtLeast500WideAndNothingIsClipped)
{
    EXPECT_FALSE(m_frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(m_frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_GE(m_frame->GetSize().x, 500);
    const wxSize need = m_frame->m_panel->GetSizer()->GetMinSize();
    EXPECT_GE(m_frame->m_panel->GetClientSize().x, need.x);
    EXPECT_GE(m_frame->m_panel->GetClientSize().y, need.y);
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_frame->m_stripHtmlCheck, m_frame->m_keepFileTimeCheck,
             m_frame->m_simpleHeadersRadio, m_frame->m_structureHeadersRadio,
             m_frame->m_useInputFolderButton})
        EXPECT_GE(control->GetSize().x, control->GetBestSize().x) << control->GetLabel();
    EXPECT_GE(m_frame->m_inputFilesText->GetSize().y, 100);
}

// As a desktop shows it: the window manager frames and places the window,
// and every button still gets its whole height, the bottom row too.
TEST_F(MainFrameTest, PlacedByTheWindowManagerEveryButtonIsWhole)
{
    WindowManager manager;
    ASSERT_TRUE(manager.Running()) << "no window manager on this display: run the GUI tests "
                                      "under tools/with-desktop, as ./run test does";
    ASSERT_TRUE(manager.WaitPlaced(*m_frame)) << "the window manager did not show the window";
    for (wxButton* button : {m_frame->m_executeButton, m_frame->m_quitButton, m_frame->m_inputBrowseButton,
                             m_frame->m_outputBrowseButton, m_frame->m_useInputFolderButton})
        EXPECT_GE(button->GetSize().y, button->GetBestSize().y) << button->GetLabel();
    wxPanel* panel = m_frame->m_panel;
    EXPECT_TRUE(FrameFit::Holds(panel->GetClientSize(), panel->GetSizer()->GetMinSize()))
        << "content " << panel->GetClientSize().y << " of " << panel->GetSizer()->GetMinSize().y;
    // Fixed: the window asks for exactly the size it was given.
    wxSize smallest, largest;
    manager.SizeHints(*m_frame, smallest, largest);
    EXPECT_EQ(smallest, largest);
    EXPECT_EQ(smallest, manager.Size(*m_frame));
}

TEST_F(MainFrameTest, ExecuteFollowsFolderAndFilesAndOptionsFollowTheirBoxes)
{
    m_frame->m_outputFolder = "/tmp";
    EXPECT_FALSE(ExecuteEnabledAfterIdle());
    m_frame->m_inputFiles.Add("/tmp/a.json");
    EXPECT_TRUE(ExecuteEnabledAfterIdle());
    m_frame->m_outputFolder.clear();
    EXPECT_FALSE(ExecuteEnabledAfterIdle());

    m_frame->m_stripHtmlCheck->SetValue(true);
    m_frame->m_keepFileTimeCheck->SetValue(true);
    ExecuteEnabledAfterIdle();
    EXPECT_TRUE(m_frame->m_stripHtml);
    EXPECT_TRUE(m_frame->m_keepFileTime);
}

TEST_F(MainFrameTest, HeaderChoiceSetsSimpleHeaders)
{
    ChooseHeaders(m_frame->m_structureHeadersRadio);
    EXPECT_FALSE(m_frame->m_simpleHeaders);
    ChooseHeaders(m_frame->m_simpleHeadersRadio);
    EXPECT_TRUE(m_frame->m_simpleHeaders);
}

TEST_F(MainFrameTest, EscapeInAnyControlClosesTheWindow)
{
    EXPECT_FALSE(PressEscapeIn(m_frame->m_inputFilesText));
    EXPECT_FALSE(m_frame);
}

TEST_F(MainFrameTest, OtherKeysAndEscapeWhileDisabledLeaveTheWindowOpen)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'Q';
    key.SetEventObject(m_frame->m_quitButton);
    m_frame->m_quitButton->ProcessWindowEvent(key);
    DispatchPending();
    EXPECT_TRUE(key.GetSkipped());
    ASSERT_TRUE(m_frame);

    m_frame->Disable();
    EXPECT_TRUE(PressEscapeIn(m_frame->m_outputFolderText));
    ASSERT_TRUE(m_frame);
    m_frame->Enable();
}

// A menu opened with the mouse, then Escape, as a user does: the menu
// closes and the window stays; Escape once more closes the window.
TEST_F(MainFrameTest, EscapeOnAMenuOpenedWithTheMouseClosesOnlyTheMenu)
{
    // Away from the middle of the screen, where the windows of tests run
    // beside this one open and could take the click.
    m_frame->Move(0, 0);
    WindowManager manager;
    ASSERT_TRUE(manager.WaitPlaced(*m_frame));
    int opened = 0, closed = 0;
    m_frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) { ++opened; event.Skip(); });
    m_frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) { ++closed; event.Skip(); });
    // "File", the first title of the menu bar.
    const wxPoint file = m_frame->GetMenuBar()->ClientToScreen(wxPoint(15, 10));
    wxUIActionSimulator user;
    for (int tries = 0; tries < 3 && !opened; ++tries) {
        m_frame->Raise();
        user.MouseMove(file);
        user.MouseClick();
        SpinUntil([&] { return opened > 0; }, 2000);
    }
    ASSERT_GT(opened, 0) << "the click did not open the menu";
    user.Char(WXK_ESCAPE);
    EXPECT_TRUE(SpinUntil([&] { return closed > 0 || !m_frame; }, 3000));
    SpinUntil([] { return false; }, 300);  // a quit would be queued by now
    ASSERT_TRUE(m_frame) << "Escape on the menu closed the window";
    EXPECT_EQ(closed, opened);

    for (int tries = 0; tries < 3 && m_frame; ++tries) {
        // Pressed only once the window holds the keyboard, never into the
        // window of a test beside this one.
        m_frame->Raise();
        if (!SpinUntil([&] { return m_frame->IsActive(); }, 1000))
            continue;
        user.Char(WXK_ESCAPE);
        SpinUntil([&] { return !m_frame; }, 1000);
    }
    EXPECT_FALSE(m_frame) << "Escape on the window left it open";
}

TEST_F(MainFrameTest, QuitButtonClosesTheWindow)
{
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(m_frame->m_quitButton);
    m_frame->m_quitButton->ProcessWindowEvent(click);
    DispatchPending();
    EXPECT_FALSE(m_frame);
}

TEST_F(MainFrameTest, HelpMenuOpensTheAboutBoxOverTheWindow)
{
    EXPECT_EQ(ID_STRUCTURE_HEADERS, ID_SIMPLE_HEADERS + 1);
    EXPECT_EQ(ID_ABOUT % 16, 0);
    EXPECT_GT(ID_ABOUT, ID_INPUT_GROUP);
    wxMenuItem* item = m_frame->GetMenuBar()->FindItem(ID_ABOUT);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "&About Tabulox...");
    EXPECT_NE(m_frame->GetMenuBar()->FindItem(wxID_EXIT), nullptr);

    wxString title;
    wxWindow* parent = nullptr;
    bool modal = false;
    DialogProbe probe([&](wxDialog* dialog) {
        title = dialog->GetTitle();
        parent = dialog->GetParent();
        modal = dialog->IsModal();
        dialog->EndModal(wxID_OK);
    });
    wxCommandEvent about(wxEVT_MENU, ID_ABOUT);
    m_frame->ProcessWindowEvent(about);
    EXPECT_EQ(probe.m_seen, 1);
    EXPECT_EQ(title, "About Tabulox...");
    EXPECT_EQ(parent, m_frame.get());
    EXPECT_TRUE(modal);
}
