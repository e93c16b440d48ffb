// The file and folder pickers, answered as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/stdpaths.h>

#include "DialogAnswers.h"
#include "TestSupport.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {
// Descriptions and patterns alternate between the bars; the dialog is expected to receive this
// string unchanged, closing bars included.
const wxString kJsonFilter = "JSON Files (*.json)|*.json|All Files (*.*)|*.*||";
}

TEST(SelectInputFiles, ConfirmedFilesAreSortedByCharacterCode)
{
    TempFolder temp;
    for (const char* name : {"b.json", "B.json", "a.json"})
        WriteFile(temp.Path() / name, "{}");

    wxString folder = temp.File("gone/sub");  // opens at the nearest existing folder
    wxArrayString paths;
    // A stale entry: the exact comparison below would fail if the picker added to the list instead
    // of replacing it.
    paths.Add("left over");
    SeenFileDialog seen;
    int result = 0;
    wxTEST_DIALOG(result = ksFileCommon::SelectInputFiles(nullptr, folder, kJsonFilter, paths,
                                                          "Select JSON Files...", true),
                  ChooseFiles(temp.Str(), 3, 0, &seen));
    EXPECT_EQ(result, wxID_OK);
    // The folder went in as the missing gone/sub and comes back as the one the files were chosen
    // from.
    EXPECT_EQ(folder, temp.Str());
    wxArrayString expected;
    // Capitals have lower codes: B is 66, a is 97 and b is 98, so B.json leads, where an order
    // blind to case would start with a.json.
    for (const char* name : {"B.json", "a.json", "b.json"})
        expected.Add(temp.File(name));
    EXPECT_EQ(paths, expected);

    EXPECT_EQ(seen.message, "Select JSON Files...");
    EXPECT_EQ(seen.directory, temp.Str());
    EXPECT_EQ(seen.wildcard, kJsonFilter);
    // Each flag is masked out on its own, so other style bits may be set as well.
    for (long flag : {wxFD_OPEN, wxFD_FILE_MUST_EXIST, wxFD_MULTIPLE})
        EXPECT_EQ(seen.style & flag, flag) << "style flag " << flag;
}

TEST(SelectInputFiles, CancelledOrEmptyLeavesNothingChosen)
{
    // Confirming without choosing a file must end just as cancelling does: wxID_CANCEL, an emptied
    // list and an unchanged folder.
    for (int button : {wxID_CANCEL, wxID_OK}) {
        wxString folder = "/tabulox-missing-folder";
        wxArrayString paths;
        paths.Add("left over");
        SeenFileDialog seen;
        int result = 0;
        wxTEST_DIALOG(result = ksFileCommon::SelectInputFiles(nullptr, folder, "*", paths, "",
                                                              false),
                      LeaveFilePicker(button, &seen));
        EXPECT_EQ(result, wxID_CANCEL) << "button " << button;
        EXPECT_TRUE(paths.empty()) << "button " << button;
        EXPECT_EQ(folder, "/tabulox-missing-folder") << "button " << button;
        // The title passed in was empty, so the picker's default appears.
        EXPECT_EQ(seen.message, "Select Input Files...");
        // No parent of the missing folder exists below the root, so the dialog opens in the
        // documents folder, yet the caller's variable keeps its old value.
        EXPECT_EQ(seen.directory, wxStandardPaths::Get().GetAppDocumentsDir());
    }
}

TEST(SelectFolder, ChosenOrCancelled)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "out");
    const wxString out = temp.File("out");

    wxString folder = temp.Str();
    SeenDirDialog seen;
    int result = 0;
    wxTEST_DIALOG(result = ksFileCommon::SelectFolder(nullptr, folder, "Choose CSV Output Folder...",
                                                      false),
                  ChooseFolder(out, &seen));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(folder, out);
    EXPECT_EQ(seen.message, "Choose CSV Output Folder...");
    EXPECT_FALSE(seen.style & wxDD_DIR_MUST_EXIST);

    // The empty choice acts as a cancel, so the folder keeps the value from the first call. The
    // last argument, now true, adds the must-exist style that false left out above.
    wxTEST_DIALOG(result = ksFileCommon::SelectFolder(nullptr, folder, "Pick", true),
                  ChooseFolder("", &seen));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(folder, out);
    EXPECT_TRUE(seen.style & wxDD_DIR_MUST_EXIST);
}
