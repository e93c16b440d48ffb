// Decisions the windows take from plain data.
#include <gtest/gtest.h>

#include "AboutText.h"
#include "SelectionRules.h"

TEST(SelectionRules, ExecuteNeedsAnOutputFolderAndAtLeastOneFile)
{
    wxArrayString none;
    wxArrayString two;
    two.Add("/data/a.json");
    two.Add("/data/b.json");
    struct Case {
        wxString folder;
        const wxArrayString* files;
        bool expected;
    } cases[] = {
        {"", &none, false},
        {"/out", &none, false},
        {"", &two, false},
        {"/out", &two, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionRules::CanExecute(c.folder, *c.files), c.expected)
            << "folder '" << c.folder << "', " << c.files->size() << " files";
}

TEST(SelectionRules, InputGroupLabelCountsTheChosenFiles)
{
    EXPECT_EQ(SelectionRules::InputGroupLabel(0), "Input Files:");
    EXPECT_EQ(SelectionRules::InputGroupLabel(1), "Input Files: (1 selected)");
    EXPECT_EQ(SelectionRules::InputGroupLabel(12), "Input Files: (12 selected)");
}

TEST(AboutText, BuildLineJoinsPlatformAndNoteWithoutSeparator)
{
    EXPECT_EQ(AboutText::BuildLine("Linux", ""), "  Build: Linux-unicode");
    EXPECT_EQ(AboutText::BuildLine("Windows", ""), "  Build: Windows-unicode");
    EXPECT_EQ(AboutText::BuildLine("Linux", " beta 2"), "  Build: Linux-unicode beta 2");
    EXPECT_EQ(AboutText::BuildLine("Linux", "x"), "  Build: Linux-unicodex");
}

TEST(AboutText, NamesThisPlatformAndTitlesTheBox)
{
    EXPECT_EQ(AboutText::Platform(), "Linux");
    EXPECT_EQ(AboutText::Title("Tabulox"), "About Tabulox...");
}

TEST(SelectionRules, FileAtLineFollowsNamesThatHoldLineFeeds)
{
    wxArrayString files;
    files.Add("/data/a.json");
    files.Add("/data/two\nlines.json");
    files.Add("/data/c.json");
    const std::pair<long, int> cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, -1}, {99, -1}};
    for (const auto& [line, file] : cases)
        EXPECT_EQ(SelectionRules::FileAtLine(files, line), file) << "line " << line;
    EXPECT_EQ(SelectionRules::FileAtLine(wxArrayString(), 0), -1);
}
