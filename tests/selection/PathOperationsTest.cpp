// The path operations behind the pickers and the output names.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "TestSupport.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {

wxString Documents()
{
    return wxStandardPaths::Get().GetAppDocumentsDir();
}

struct NameCase {
    const char* name;
    const char* extension;
    const char* expected;
};

}  // namespace

TEST(RemoveExtension, DropsTheLastExtensionOnlyFromTheFileName)
{
    const NameCase cases[] = {
        {"data.json", "", "data"},
        {"archive.tar.json", "", "archive.tar"},
        {"a..json", "", "a"},
        {"name.", "", "name"},
        {".json", "", ".json"},
        {"noextension", "", "noextension"},
        // A dot in a folder name is no extension.
        {"/my.dir/file", "", "/my.dir/file"},
        {"/home/a.b/file", "", "/home/a.b/file"},
        {"/home/a.b/file.json", "", "/home/a.b/file"},
        // Backslash is an ordinary character in names here.
        {"my.dir\\file", "", "my"},
        // A given extension cuts at its first occurrence...
        {"data.json.bak", ".json", "data"},
        {"/out/report.csv", ".csv", "/out/report"},
        // ...and nothing is cut when it is missing, only trailing dots go.
        {"data.txt", ".json", "data.txt"},
        {"data.txt..", ".json", "data.txt"},
        // An occurrence in a folder name does not count.
        {"/x.json/data.txt", ".json", "/x.json/data.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ksFileCommon::RemoveExtension(c.name, c.extension), c.expected)
            << "name '" << c.name << "' extension '" << c.extension << "'";
}

TEST(TrimRightChars, RemovesAnyOfTheCharsFromTheEnd)
{
    const NameCase cases[] = {
        {"a...", ".", "a"},
        {"...", ".", ""},
        {"", ".", ""},
        {"a.b", ".", "a.b"},
        {"a...", "", "a..."},
        {"ax.x.", ".x", "a"},
    };
    for (const auto& c : cases) {
        wxString text = c.name;
        ksFileCommon::TrimRightChars(text, c.extension);
        EXPECT_EQ(text, c.expected) << "text '" << c.name << "' chars '" << c.extension << "'";
    }
}

TEST(PathParts, FolderAndNameOfTheNormalisedPath)
{
    const wxString cwd = wxFileName::GetCwd();
    struct {
        wxString path, folder, name;
    } const cases[] = {
        {"/data/in.json", "/data", "in.json"},
        {"/data/sub/../in.json", "/data", "in.json"},
        {"/data/./x/in.json", "/data/x", "in.json"},
        {"/data/report.2021.json", "/data", "report.2021.json"},
        {"in.json", cwd, "in.json"},
        // Names are taken as they are: nothing is expanded.
        {"/data/$HOME.json", "/data", "$HOME.json"},
        {"/data/~x/in.json", "/data/~x", "in.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ksFileCommon::GetFolderFromPath(c.path), c.folder) << c.path;
        EXPECT_EQ(ksFileCommon::GetFileNameFromPath(c.path), c.name) << c.path;
    }
}

TEST(PathParts, OutputBaseOfAnInputPath)
{
    const wxString name = ksFileCommon::GetFileNameFromPath("/data/in.json");
    EXPECT_EQ(ksFileCommon::RemoveExtension(name, "") + ".csv", "in.csv");
}

TEST(GetExistingFolder, WalksUpToTheNearestExistingFolder)
{
    TempFolder temp;
    fs::create_directory(temp.Path() / "data");
    WriteFile(temp.Path() / "data" / "file.txt", "x");
    const wxString data = temp.File("data");

    struct {
        wxString folder, expected;
    } const cases[] = {
        {data + "/missing/sub", data},
        {data + "/missing/sub/", data},
        // An existing folder comes back exactly as written.
        {data, data},
        {data + "/", data + "/"},
        // A file is not a folder.
        {data + "/file.txt", data},
        {data + "/file.txt/sub", data},
        // Nothing, the root, a walk that ends at the root, and a relative
        // path (anchored nowhere) give the documents folder.
        {"", Documents()},
        {"/", Documents()},
        {"/tabulox-missing-folder", Documents()},
        {"/tabulox-missing-folder/sub", Documents()},
        {"relative/missing", Documents()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ksFileCommon::GetExistingFolder(c.folder), c.expected) << c.folder;
}
