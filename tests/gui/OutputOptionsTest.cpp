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

bool Same(const CsvDialect& a, const CsvDialect& b)
{
    return a.delimiter == b.delimiter && a.crlf == b.crlf && a.bom == b.bom && a.safeCells == b.safeCells;
}

}  // namespace

TEST(DialectSettings, NothingKeptGivesTheProgramsOwnForm)
{
    wxMemoryConfig config;
    EXPECT_TRUE(DialectSettings::Read(config).IsDefault());
    config.Write("/Output/Delimiter", "x");  // no delimiter the program knows
    EXPECT_TRUE(DialectSettings::Read(config).IsDefault());
}

TEST(DialectSettings, WhatIsWrittenIsReadBack)
{
    const CsvDialect dialects[] = {
        {.delimiter = ',', .crlf = false, .bom = true, .safeCells = false},
        {.delimiter = ';', .crlf = true, .bom = false, .safeCells = true},
        {.delimiter = '\t', .crlf = false, .bom = false, .safeCells = false},
        {.delimiter = '|', .crlf = true, .bom = true, .safeCells = true},
    };
    for (const CsvDialect& dialect : dialects) {
        wxMemoryConfig config;
        DialectSettings::Write(config, dialect);
        EXPECT_TRUE(Same(DialectSettings::Read(config), dialect)) << int(dialect.delimiter);
    }
    wxMemoryConfig config;
    DialectSettings::Write(config, {.delimiter = '\t'});
    EXPECT_EQ(config.Read("/Output/Delimiter", wxString()), "tab");  // as the console names it
}

class OptionsMenuTest : public testing::Test {
protected:
    void SetUp() override { wxConfigBase::Get()->DeleteAll(); }
    void TearDown() override
    {
        wxConfigBase::Get()->DeleteAll();
        DispatchPending();
    }

    // A choice in the menu, as a click on the entry sends it.
    static void Choose(MainFrame& frame, wxWindowID id, bool checked)
    {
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
    EXPECT_EQ(frame->GetMenuBar()->GetMenu(options)->GetMenuItemCount(), 8u);
    frame->Destroy();
}

TEST_F(OptionsMenuTest, ChoicesTakeEffectAndAreRememberedByTheNextWindow)
{
    auto* frame = new MainFrame;
    Choose(*frame, ID_DELIMITER_TAB, true);
    Choose(*frame, ID_CRLF, true);
    Choose(*frame, ID_BOM, false);
    Choose(*frame, ID_SAFE_CELLS, true);
    Choose(*frame, ID_DELIMITER_PIPE, true);
    EXPECT_TRUE(Same(frame->m_dialect, kChosen));
    frame->Destroy();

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
