// Choosing input files and the output folder on the main window: the
// pickers, "Use current Input folder", and files dropped on the window.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/filename.h>

#include "DialogAnswers.h"
#include "FrameDriver.h"
#include "TestSupport.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {

class SelectionHandlersTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"first", "second", "out"})
            fs::create_directory(m_temp.Path() / folder);
        for (const char* name : {"b.json", "C.json", "a.json"})
            WriteFile(m_temp.Path() / "first" / name, "[1]");
        WriteFile(m_temp.Path() / "second" / "z.json", "[1]");
        m_first = m_temp.File("first");
        m_second = m_temp.File("second");
    }

    MainFrame& Frame() { return m_driver.Frame(); }

    void PickInputs(const wxString& folder, size_t count)
    {
        wxTEST_DIALOG(m_driver.Click(ID_INPUT_BROWSE), ChooseFiles(folder, count));
    }

    TempFolder m_temp;
    FrameDriver m_driver;
    wxString m_first, m_second;
};

}  // namespace

TEST_F(SelectionHandlersTest, PickingFilesShowsThemAndSetsTheOutputFolderOnce)
{
    SeenFileDialog seen;
    Frame().m_inputFolder = m_first + "/gone";
    wxTEST_DIALOG(m_driver.Click(ID_INPUT_BROWSE), ChooseFiles(m_first, 3, 0, &seen));
    EXPECT_EQ(seen.message, "Select JSON Files...");
    // JSON files first, then JSON Lines and compressed files, then all.
    EXPECT_EQ(seen.wildcard,
              "JSON Files (*.json)|*.json|"
              "JSON Lines and compressed JSON (*.jsonl *.ndjson *.gz *.zst)|"
              "*.jsonl;*.ndjson;*.json.gz;*.jsonl.gz;*.ndjson.gz;*.json.zst;*.jsonl.zst;*.ndjson.zst|"
              "All Files (*.*)|*.*||");
    EXPECT_EQ(seen.directory, m_first);  // the nearest folder that exists

    const wxString c = m_first + "/C.json", a = m_first + "/a.json", b = m_first + "/b.json";
    EXPECT_EQ(Frame().m_inputFiles, Paths({c, a, b}));
    EXPECT_EQ(Frame().m_inputFilesText->GetValue(), c + "\n" + a + "\n" + b + "\n");
    EXPECT_EQ(m_driver.InputGroupLabel(), "Input Files: (3 selected)");
    EXPECT_EQ(Frame().m_inputFolder, m_first);
    EXPECT_EQ(Frame().m_outputFolder, m_first);
    EXPECT_EQ(Frame().m_outputFolderText->GetValue(), m_first);

    // A second pick replaces the list; the output folder stays.
    PickInputs(m_second, 1);
    EXPECT_EQ(Frame().m_inputFiles, Paths({m_second + "/z.json"}));
    EXPECT_EQ(m_driver.InputGroupLabel(), "Input Files: (1 selected)");
    EXPECT_EQ(Frame().m_outputFolder, m_first);

    // "Use current Input folder" takes the folder of the chosen files.
    m_driver.Click(ID_USE_INPUT_FOLDER);
    EXPECT_EQ(Frame().m_outputFolder, m_second);
    EXPECT_EQ(Frame().m_outputFolderText->GetValue(), m_second);
}

TEST_F(SelectionHandlersTest, CancelledPickEmptiesTheSelection)
{
    PickInputs(m_first, 3);
    wxTEST_DIALOG(m_driver.Click(ID_INPUT_BROWSE), LeaveFilePicker(wxID_CANCEL));
    EXPECT_TRUE(Frame().m_inputFiles.empty());
    EXPECT_EQ(Frame().m_inputFilesText->GetValue(), "");
    EXPECT_EQ(m_driver.InputGroupLabel(), "Input Files:");
    EXPECT_EQ(Frame().m_outputFolder, m_first);

    // With nothing chosen, "Use current Input folder" changes nothing.
    Frame().m_outputFolder = m_second;
    m_driver.Click(ID_USE_INPUT_FOLDER);
    EXPECT_EQ(Frame().m_outputFolder, m_second);
}

TEST_F(SelectionHandlersTest, OutputFolderPicker)
{
    // No folder yet: the picker starts from the input folder.
    Frame().m_inputFolder = m_first;
    SeenDirDialog seen;
    wxTEST_DIALOG(m_driver.Click(ID_OUTPUT_BROWSE), ChooseFolder(m_temp.File("out"), &seen));
    EXPECT_EQ(seen.message, "Choose CSV Output Folder...");
    EXPECT_FALSE(seen.style & wxDD_DIR_MUST_EXIST);
    EXPECT_EQ(Frame().m_outputFolder, m_temp.File("out"));
    EXPECT_EQ(Frame().m_outputFolderText->GetValue(), m_temp.File("out"));
}

TEST_F(SelectionHandlersTest, CancelledOutputPickerKeepsTheStartFolderButNotTheDisplay)
{
    Frame().m_inputFolder = m_first + "/gone/deeper";
    wxTEST_DIALOG(m_driver.Click(ID_OUTPUT_BROWSE), ChooseFolder(""));
    EXPECT_EQ(Frame().m_outputFolder, m_first);
    EXPECT_EQ(Frame().m_outputFolderText->GetValue(), "");

    // Neither folder set: the working folder is the start.
    Frame().m_inputFolder.clear();
    Frame().m_outputFolder.clear();
    wxTEST_DIALOG(m_driver.Click(ID_OUTPUT_BROWSE), ChooseFolder(""));
    EXPECT_EQ(Frame().m_outputFolder, ksFileCommon::GetExistingFolder(wxFileName::GetCwd()));
}

TEST_F(SelectionHandlersTest, DroppedFilesAreTakenAsAPick)
{
    const wxString a = m_first + "/a.json", b = m_first + "/b.json", c = m_first + "/C.json";
    // Folders in a drop are passed over.
    EXPECT_TRUE(m_driver.Drop(Frame().m_panel, Paths({b, m_second, a, c})));
    EXPECT_EQ(Frame().m_inputFiles, Paths({c, a, b}));
    EXPECT_EQ(Frame().m_inputFilesText->GetValue(), c + "\n" + a + "\n" + b + "\n");
    EXPECT_EQ(m_driver.InputGroupLabel(), "Input Files: (3 selected)");
    EXPECT_EQ(Frame().m_inputFolder, m_first);  // folder of the first file dropped
    EXPECT_EQ(Frame().m_outputFolder, m_first);
    EXPECT_EQ(Frame().m_outputFolderText->GetValue(), m_first);

    // A later drop, here on the list itself, replaces the list and leaves the
    // output folder.
    const wxString z = m_second + "/z.json";
    EXPECT_TRUE(m_driver.Drop(Frame().m_inputFilesText, Paths({z})));
    EXPECT_EQ(Frame().m_inputFiles, Paths({z}));
    EXPECT_EQ(Frame().m_inputFolder, m_second);
    EXPECT_EQ(Frame().m_outputFolder, m_first);

    // A drop of nothing usable changes nothing.
    EXPECT_FALSE(m_driver.Drop(Frame().m_outputFolderText, Paths({m_first})));
    EXPECT_EQ(Frame().m_inputFiles, Paths({z}));
    EXPECT_EQ(m_driver.InputGroupLabel(), "Input Files: (1 selected)");
}

TEST_F(SelectionHandlersTest, SecondFilterShowsJsonLinesAndCompressedFiles)
{
    for (const char* name : {"a.jsonl", "b.ndjson", "c.json.gz", "d.jsonl.zst", "e.txt", "f.gz"})
        WriteFile(m_temp.Path() / "first" / name, "[1]");
    // The JSON files (C, a, b) under the first entry, these four under the
    // second.
    wxTEST_DIALOG(m_driver.Click(ID_INPUT_BROWSE), ChooseFiles(m_first, 4, 1));
    EXPECT_EQ(Frame().m_inputFiles, Paths({m_first + "/a.jsonl", m_first + "/b.ndjson",
                                           m_first + "/c.json.gz", m_first + "/d.jsonl.zst"}));
}
