// Decisions the windows take from plain data.
#include <gtest/gtest.h>

#include "AboutText.h"
#include "EscapeRule.h"
#include "FrameFit.h"
#include "ProgressMessage.h"
#include "SelectionRules.h"

// The four rows are every mix of empty and filled folder and list, so a rule that looks at just
// one of the two fails a row. The rows hold pointers, so they share the two lists, which must
// outlive the table.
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
    // The note is appended as it stands: a caller that wants a gap puts the space into the note
    // itself, as " beta 2" does and "x" does not.
    EXPECT_EQ(AboutText::BuildLine("Linux", " beta 2"), "  Build: Linux-unicode beta 2");
    EXPECT_EQ(AboutText::BuildLine("Linux", "x"), "  Build: Linux-unicodex");
}

TEST(AboutText, NamesThisPlatformAndTitlesTheBox)
{
    // Holds for a Linux build alone, unlike the lines above, which pass the platform in.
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

TEST(EscapeRule, ClosesTheWindowOnlyWhenTheWindowItselfHasTheKey)
{
    EscapeRule rule;
    EXPECT_TRUE(rule.ClosesWindow(true, false));
    EXPECT_FALSE(rule.ClosesWindow(false, false)) << "a modal dialog is up";
    EXPECT_FALSE(rule.ClosesWindow(true, true)) << "the key comes from the menu bar";
    // From here the answer depends on what the rule remembers, so the order of the calls matters.
    rule.MenuOpened();
    EXPECT_FALSE(rule.ClosesWindow(true, false)) << "a menu is open";
    // Two opened and one closed still leaves a menu open, so a plain open/closed flag would fail
    // the next check.
    rule.MenuOpened();  // from one menu to the next
    rule.MenuClosed();
    EXPECT_FALSE(rule.ClosesWindow(true, false));
    rule.MenuClosed();
    EXPECT_TRUE(rule.ClosesWindow(true, false));
    // This close must count for nothing. If it took a count to -1, the next opening would bring it
    // back to 0 and Escape would close the window under an open menu.
    rule.MenuClosed();  // a close never seen open
    rule.MenuOpened();
    EXPECT_FALSE(rule.ClosesWindow(true, false));
    rule.MenuClosed();
    EXPECT_TRUE(rule.ClosesWindow(true, false)) << "Escape is never left dead";
}

TEST(FrameFit, HoldsWhenBothDirectionsHaveRoom)
{
    // An exact fit counts as room. Below, 437 is 25 short in height and 500 is 71 short in width,
    // and either alone is enough to fail.
    EXPECT_TRUE(FrameFit::Holds({571, 462}, {571, 462}));
    EXPECT_TRUE(FrameFit::Holds({600, 500}, {571, 462}));
    EXPECT_FALSE(FrameFit::Holds({571, 437}, {571, 462})) << "the menu bar's room taken";
    EXPECT_FALSE(FrameFit::Holds({500, 500}, {571, 462}));
}

TEST(ProgressMessage, NamesTheFileAndAfterCancelSaysItIsBeingFinished)
{
    // The index passed in starts at 0 and the text counts from 1, so 0 reads "File 1 of 3" and 2
    // reads "File 3 of 3".
    EXPECT_EQ(ProgressMessage::Text("orders.json", 0, 3, false),
              "Processing, please wait ...\nFile 1 of 3: orders.json");
    EXPECT_EQ(ProgressMessage::Text("orders.json", 2, 3, true),
              "Cancelled: the current file is being finished ...\nFile 3 of 3: orders.json");
}

TEST(ProgressMessage, LongNamesAreCutInTheMiddle)
{
    const wxString fits(ProgressMessage::kNameLength, 'a');
    EXPECT_EQ(ProgressMessage::ShortName(fits), fits);
    EXPECT_EQ(ProgressMessage::ShortName(""), "");
    // 65 characters, cut to 48: 23 from the front, three dots, and the last 22, which keep the
    // extension. Of the 45 left beside the dots, the front gets the odd one.
    const wxString name = wxString(30, 'a') + wxString(30, 'b') + ".json";
    const wxString shortName = ProgressMessage::ShortName(name);
    EXPECT_EQ(shortName.length(), ProgressMessage::kNameLength);
    EXPECT_EQ(shortName, wxString(23, 'a') + "..." + wxString(17, 'b') + ".json");
}
