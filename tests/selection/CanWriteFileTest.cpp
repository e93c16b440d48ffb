// The check made before an existing output is replaced: four messages, in
// the order of the checks, each naming the file.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/filename.h>

#include "TestSupport.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    bool result;
    std::vector<wxString> errors;
};

Outcome Check(const wxFileName& name)
{
    LogCapture log;
    const bool result = ksFileCommon::CanWriteFile(name);
    return {result, log.Texts(wxLOG_Error)};
}

std::vector<wxString> One(const wxString& text)
{
    return {text};
}

}  // namespace

TEST(CanWriteFile, InvalidNameAndMissingFolder)
{
    TempFolder temp;
    WriteFile(temp.Path() / "plain.txt", "x");

    Outcome empty = Check(wxFileName());
    EXPECT_FALSE(empty.result);
    EXPECT_EQ(empty.errors, One("Error - invalid filename:\n\n"));

    // The message names the file, not the folder that is missing.
    const wxString missing = temp.File("missing/out.csv");
    Outcome noFolder = Check(wxFileName(missing));
    EXPECT_FALSE(noFolder.result);
    EXPECT_EQ(noFolder.errors, One("Error - folder does not exist:\n" + missing + "\n"));

    // A regular file where the folder should be: no folder either.
    const wxString underFile = temp.File("plain.txt/out.csv");
    Outcome fileAsFolder = Check(wxFileName(underFile));
    EXPECT_FALSE(fileAsFolder.result);
    EXPECT_EQ(fileAsFolder.errors, One("Error - folder does not exist:\n" + underFile + "\n"));
}

TEST(CanWriteFile, WritableFolderNewOrExistingFile)
{
    TempFolder temp;
    WriteFile(temp.Path() / "old.csv", "x");
    for (const char* name : {"new.csv", "old.csv"}) {
        Outcome outcome = Check(wxFileName(temp.File(name)));
        EXPECT_TRUE(outcome.result) << name;
        EXPECT_TRUE(outcome.errors.empty()) << name;
    }
    // Only checked, never touched.
    EXPECT_EQ(ReadFile(temp.Path() / "old.csv"), "x");
    EXPECT_FALSE(fs::exists(temp.Path() / "new.csv"));
}

TEST(CanWriteFile, PermissionsOfFolderAndFile)
{
    TempFolder temp;
    const fs::path open = temp.Path() / "open";
    const fs::path locked = temp.Path() / "locked";
    fs::create_directory(open);
    fs::create_directory(locked);
    WriteFile(open / "readonly.csv", "x");
    WriteFile(locked / "writable.csv", "x");
    // World-writable, so only the bits under test decide for any user.
    fs::permissions(temp.Path(), fs::perms::all);
    fs::permissions(open, fs::perms::all);
    fs::permissions(open / "readonly.csv", fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    fs::permissions(locked / "writable.csv", fs::perms::all);

    const wxString readOnly = wxString((open / "readonly.csv").string());
    const wxString inLocked = wxString((locked / "writable.csv").string());
    const wxString newInLocked = wxString((locked / "new.csv").string());

    AccessAsNobody asNobody;
    if (!asNobody.Ok())
        GTEST_SKIP() << "running as root and the real user cannot be switched, so permission "
                        "bits cannot be made to count";

    Outcome file = Check(wxFileName(readOnly));
    EXPECT_FALSE(file.result);
    EXPECT_EQ(file.errors,
              One("Error - File is in use, or you do not have write permission:\n" + readOnly + "\n"));

    // The folder is checked first: a writable file there still gets message 3.
    for (const wxString& path : {inLocked, newInLocked}) {
        Outcome folder = Check(wxFileName(path));
        EXPECT_FALSE(folder.result) << path;
        EXPECT_EQ(folder.errors,
                  One("Error - no write permission on this folder:\n" + path + "\n"));
    }
}
