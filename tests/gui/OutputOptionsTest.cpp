// The output options: kept in the configuration and read back, and the
// Options menu of the main window that chooses them.
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/memconf.h>
#include <wx/menu.h>

#include "DialectSettings.h"
#include "DialogProbe.h"
#include "MainFrame.h"

namespace {

// What the test below chooses in the menu.
const CsvDialect kChosen{.delimiter = '|', .crlf = true, .bom = false, .safeCells = true};

// Compares the fields one by one. A field added to CsvDialect has to be added here too, or the
// tests would not notice that it was lost on the way through the configuration.
bool Same(const CsvDialect& a, const CsvDialect& b)
{
    return a.delimiter == b.delimiter && a.crlf == b.crlf && a.bom == b.bom && a.safeCells == b.safeCells;
}

}  // namespace

TEST(DialectSettings, NothingKeptGivesTheProgramsOwnForm)
{
    // A configuration held in memory starts empty and leaves the user's own settings untouched.
    wxMemoryConfig config;
    EXPECT_TRUE(DialectSettings::Read(config).IsDefault());
    config.Write("/Output/Delimiter", "x");  // no delimiter the program knows
    EXPECT_TRUE(DialectSettings::Read(config).IsDefault());
}

TEST(DialectSettings, WhatIsWrittenIsReadBack)
{
    // Each delimiter appears once and each flag both on and off, so a value that is not stored
    // cannot pass just because it equals the default.
    const CsvDialect dialects[] = {
        {.delimiter = ',', .crlf = false, .bom = true, .safeCells = false},
        {.delimiter = ';', .crlf = true, .bom = false, .safeCells = true},
        {.delimiter = '\t', .crlf = false, .bom = false, .safeCells = false},
        {.delimiter = '|', .crlf = true, .bom = true, .safeCells = true},
    };
    for (const CsvDialect& dialect : dialects) {
        // A new configuration for each dialect, so that a value left by the one before cannot
        // stand in for one that was not written.
        wxMemoryConfig config;
        DialectSettings::Write(config, dialect);
        // The delimiter is printed as a number because a tab would be invisible in the message; it
        // shows as 9.
        EXPECT_TRUE(Same(DialectSettings::Read(config), dialect)) << int(dialect.delimiter);
    }
    wxMemoryConfig config;
    DialectSettings::Write(config, {.delimiter = '\t'});
    EXPECT_EQ(config.Read("/Output/Delimiter", wxString()), "tab");  // as the console names it
}

TEST(DialectSettings, FormIsKept)
{
    wxMemoryConfig config;
    EXPECT_EQ(DialectSettings::ReadForm(config), OutputForm::Csv);
    DialectSettings::WriteForm(config, OutputForm::Workbook);
    EXPECT_EQ(config.Read("/Output/Form", wxString()), "xlsx");
    EXPECT_EQ(DialectSettings::ReadForm(config), OutputForm::Workbook);
    // Csv is what an empty configuration gives, but it must still be written: otherwise the "xlsx"
    // stored above would remain and be read back.
    DialectSettings::WriteForm(config, OutputForm::Csv);
    EXPECT_EQ(DialectSettings::ReadForm(config), OutputForm::Csv);
    config.Write("/Output/Form", "pdf");  // no form the program knows
    EXPECT_EQ(DialectSettings::ReadForm(config), OutputForm::Csv);
}

// These windows keep their options in the global configuration, which outlives a single test. It
// is emptied before and after each one, so no choice leaks into the next test.
class OptionsMenuTest : public testing::Test {
protected:
    void SetUp() override { wxConfigBase::Get()->DeleteAll(); }
    void TearDown() override
    {
        wxConfigBase::Get()->DeleteAll();
        // Destroy only queues a frame for deletion; this lets the queued deletions happen before
        // the next test.
        DispatchPending();
    }

    // A choice in the menu, as a click on the entry sends it.
    static void Choose(MainFrame& frame, wxWindowID id, bool checked)
    {
        // A real click changes the mark before the event is sent, but a made-up event changes
        // nothing, so the mark is set by hand. For a radio entry this also clears the others of
        // its group.
        frame.GetMenuBar()->Check(id, checked);
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetInt(checked);
        frame.ProcessWindowEvent(click);
    }

    static bool Checked(MainFrame& frame, wxWindowID id) { return frame.GetMenuBar()->IsChecked(id); }
};

TEST_F(OptionsMenuTest, StartsWithTheProgramsOwnForm)
{
    auto* frame = new MainFrame;
    EXPECT_TRUE(frame->m_dialect.IsDefault());
    EXPECT_TRUE(Checked(*frame, ID_DELIMITER_COMMA));
    EXPECT_TRUE(Checked(*frame, ID_BOM));
    for (wxWindowID id : {ID_DELIMITER_SEMICOLON, ID_DELIMITER_TAB, ID_DELIMITER_PIPE, ID_CRLF, ID_SAFE_CELLS})
        EXPECT_FALSE(Checked(*frame, id)) << frame->GetMenuBar()->GetLabel(id);
    const int options = frame->GetMenuBar()->FindMenu("Options");
    ASSERT_NE(options, wxNOT_FOUND);
    // The count takes in separators as well as entries, so it is higher than the nine choices
    // these tests name. A new entry or separator changes it.
    EXPECT_EQ(frame->GetMenuBar()->GetMenu(options)->GetMenuItemCount(), 11u);
    EXPECT_EQ(frame->m_form, OutputForm::Csv);
    EXPECT_TRUE(Checked(*frame, ID_FORM_CSV));
    EXPECT_FALSE(Checked(*frame, ID_FORM_WORKBOOK));
    frame->Destroy();
}

TEST_F(OptionsMenuTest, ChoicesTakeEffectAndAreRememberedByTheNextWindow)
{
    auto* frame = new MainFrame;
    // Tab is chosen first and pipe last, so the result also shows that a later delimiter replaces
    // an earlier one: '|' with CRLF on, BOM off and safe cells on, which is kChosen.
    Choose(*frame, ID_DELIMITER_TAB, true);
    Choose(*frame, ID_CRLF, true);
    Choose(*frame, ID_BOM, false);
    Choose(*frame, ID_SAFE_CELLS, true);
    Choose(*frame, ID_DELIMITER_PIPE, true);
    EXPECT_TRUE(Same(frame->m_dialect, kChosen));
    frame->Destroy();

    // The first frame is still waiting for its deletion at this point, so the choices must have
    // been stored when they were made, not when the window goes away.
    auto* next = new MainFrame;
    EXPECT_TRUE(Same(next->m_dialect, kChosen));
    EXPECT_TRUE(Checked(*next, ID_DELIMITER_PIPE));
    EXPECT_FALSE(Checked(*next, ID_DELIMITER_COMMA));
    EXPECT_TRUE(Checked(*next, ID_CRLF));
    EXPECT_FALSE(Checked(*next, ID_BOM));
    EXPECT_TRUE(Checked(*next, ID_SAFE_CELLS));
    Choose(*next, ID_SAFE_CELLS, false);
    EXPECT_FALSE(next->m_dialect.safeCells);
    next->Destroy();
}

// The CSV's own options are greyed while workbooks are chosen, and the
// choice is kept for the next window.
TEST_F(OptionsMenuTest, WorkbooksGreyTheCsvOptions)
{
    const wxWindowID csvOnly[] = {ID_DELIMITER_COMMA, ID_DELIMITER_SEMICOLON, ID_DELIMITER_TAB,
                                  ID_DELIMITER_PIPE,  ID_CRLF,                ID_BOM,
                                  ID_SAFE_CELLS};
    auto* frame = new MainFrame;
    for (wxWindowID id : csvOnly)
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(id)) << frame->GetMenuBar()->GetLabel(id);
    // Chosen while the entry is still enabled, and different from the default comma, so the next
    // window can show that switching to workbooks does not lose the delimiter.
    Choose(*frame, ID_DELIMITER_SEMICOLON, true);
    Choose(*frame, ID_FORM_WORKBOOK, true);
    EXPECT_EQ(frame->m_form, OutputForm::Workbook);
    for (wxWindowID id : csvOnly)
        EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(id)) << frame->GetMenuBar()->GetLabel(id);
    EXPECT_EQ(frame->GetMenuBar()->GetLabel(ID_FORM_WORKBOOK), "Excel workbook (.xlsx)");
    EXPECT_EQ(frame->GetMenuBar()->GetLabel(ID_FORM_CSV), "CSV");
    frame->Destroy();

    auto* next = new MainFrame;
    EXPECT_EQ(next->m_form, OutputForm::Workbook);
    EXPECT_TRUE(Checked(*next, ID_FORM_WORKBOOK));
    // No click was sent to this window: the greying has to follow from the stored form while the
    // window is built.
    EXPECT_FALSE(next->GetMenuBar()->IsEnabled(ID_CRLF));
    EXPECT_EQ(next->m_dialect.delimiter, ';');  // kept, for when CSV is chosen again
    Choose(*next, ID_FORM_CSV, true);
    EXPECT_EQ(next->m_form, OutputForm::Csv);
    for (wxWindowID id : csvOnly)
        EXPECT_TRUE(next->GetMenuBar()->IsEnabled(id)) << next->GetMenuBar()->GetLabel(id);
    next->Destroy();
}
