// The overwrite question: its text, its buttons and how each answer is
// returned to the batch.
#include <gtest/gtest.h>

#include <vector>

#include "DialogAnswers.h"
#include "ScreenDialogs.h"
#include "TestSupport.h"
#include "kwxFileCommon.h"

namespace {

// Stock labels are spelled by the port ("&No", or GTK's "gtk-no"): compare
// them without case and mnemonic marks.
bool IsStockLabel(const wxString& label, const wxString& word)
{
    wxString plain = label.Lower();
    plain.Replace("&", "");
    plain.Replace("_", "");
    return plain == word || plain == "gtk-" + word;
}

}  // namespace

TEST(FileExistsQuestion, TextWithAndWithoutAName)
{
    EXPECT_EQ(ksFileCommon::FileExistsQuestion("/out/orders.csv", true),
              "File already exists:\n\n/out/orders.csv\n\nDo you want to Overwrite the file?\n"
              "\nSelect KEEP ALL to save new files as numbered versions.\n");
    EXPECT_EQ(ksFileCommon::FileExistsQuestion("/out/orders.csv", false),
              "File already exists:\n\n/out/orders.csv\n\nDo you want to Overwrite the file?\n");
    EXPECT_EQ(ksFileCommon::FileExistsQuestion("", false),
              "File already exists!\n\nDo you want to Overwrite the file?\n");
    EXPECT_EQ(ksFileCommon::FileExistsQuestion("", true),
              "File already exists!\n\nDo you want to Overwrite the file?\n"
              "\nSelect KEEP ALL to save new files as numbered versions.\n");
}

TEST(FileExistsMessage, BatchFormShowsFourButtons)
{
    SeenQuestion seen;
    bool applyToAll = true;  // cleared on entry
    int result = 0;
    wxTEST_DIALOG(result = ksFileCommon::FileExistsMessage(nullptr, &applyToAll, "/out/a.csv",
                                                           false, true),
                  AnswerQuestion(wxID_CANCEL, &seen));
    EXPECT_EQ(result, wxID_NO);
    EXPECT_FALSE(applyToAll);
    EXPECT_EQ(seen.message, ksFileCommon::FileExistsQuestion("/out/a.csv", true));
    EXPECT_EQ(seen.caption, "Warning");
    for (long flag : {wxYES_NO, wxCANCEL, wxHELP, wxICON_EXCLAMATION})
        EXPECT_EQ(seen.style & flag, flag) << "style flag " << flag;
    EXPECT_FALSE(seen.style & wxNO_DEFAULT);
    // GTK spells the mnemonic "&" as "_".
    EXPECT_TRUE(seen.noLabel == "YES TO &ALL" || seen.noLabel == "YES TO _ALL") << seen.noLabel;
    EXPECT_EQ(seen.helpLabel, "KEEP ALL");
    // Yes and the refusing button keep stock labels: Yes and No.
    EXPECT_TRUE(IsStockLabel(seen.yesLabel, "yes")) << seen.yesLabel;
    EXPECT_TRUE(IsStockLabel(seen.cancelLabel, "no")) << seen.cancelLabel;
}

TEST(FileExistsMessage, OnScreenWithTheWarningSymbolAndEscapeRefuses)
{
    ScreenDialogs dialogs([](const ScreenDialogs::Seen&) { return ScreenDialogs::kEscapeKey; });
    bool applyToAll = true;
    EXPECT_EQ(ksFileCommon::FileExistsMessage(nullptr, &applyToAll, "/out/a.csv", false, true),
              wxID_NO);
    EXPECT_FALSE(applyToAll);
    ASSERT_EQ(dialogs.m_seen.size(), 1u);
    const ScreenDialogs::Seen& seen = dialogs.m_seen[0];
    EXPECT_EQ(seen.caption, "Warning");
    // The stock warning symbol beside the text; the buttons in GTK's order,
    // Yes the default.
    ASSERT_TRUE(seen.symbol.IsOk());
    EXPECT_TRUE(IsMessageBoxArt(seen.symbol, wxART_WARNING));
    EXPECT_EQ(ShownLabels(seen.buttons), (std::vector<wxString>{"KEEP ALL", "YES TO ALL", "No", "Yes"}));
    EXPECT_EQ(seen.defaultButton, wxID_YES);
}

TEST(FileExistsMessage, EachAnswerAndTheFlag)
{
    struct {
        int button;           // result of the dialog
        bool withFlag;        // applyToAll given
        bool offerKeepAll;
        int expected;
        bool flag;            // flag afterwards
    } const cases[] = {
        {wxID_YES, true, true, wxID_YES, false},        // Yes
        {wxID_NO, true, true, wxID_YES, true},          // "YES TO &ALL"
        {wxID_CANCEL, true, true, wxID_NO, false},      // No, Escape, close box
        {wxID_HELP, true, true, wxID_DUPLICATE, true},  // "KEEP ALL"
        {wxID_YES, false, true, wxID_YES, false},
        {wxID_NO, false, true, wxID_NO, false},
        {wxID_HELP, false, true, wxID_DUPLICATE, false},
        {wxID_NO, false, false, wxID_NO, false},        // plain Yes/No question
    };
    for (const auto& c : cases) {
        bool flag = !c.flag;
        int result = 0;
        SeenQuestion seen;
        wxTEST_DIALOG(result = ksFileCommon::FileExistsMessage(
                          nullptr, c.withFlag ? &flag : nullptr, "", true, c.offerKeepAll),
                      AnswerQuestion(c.button, &seen));
        EXPECT_EQ(result, c.expected) << "button " << c.button << " flag " << c.withFlag;
        if (c.withFlag) {
            EXPECT_EQ(flag, c.flag) << "button " << c.button;
            // cancelLabel true: the refusing button reads Cancel.
            EXPECT_TRUE(IsStockLabel(seen.cancelLabel, "cancel")) << seen.cancelLabel;
        } else {
            EXPECT_FALSE(seen.style & wxCANCEL);
        }
        EXPECT_EQ(static_cast<bool>(seen.style & wxHELP), c.offerKeepAll);
    }
}
