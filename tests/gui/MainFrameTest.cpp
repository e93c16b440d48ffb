// The main window on screen: its state at start, the EXECUTE rule, the
// header choice, Escape and the About entry.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/weakref.h>

#include "DialogProbe.h"
#include "MainFrame.h"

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
