// The batch's progress in bytes: what the dialogs are shown at each file and
// while it is read, how often, and how a compressed file's two stages count.
#include <gtest/gtest.h>

#include <vector>

#include <wx/cursor.h>
#include <wx/progdlg.h>

#include "BatchDialogs.h"
#include "BatchProgress.h"
#include "ProgressBatchDialogs.h"
#include "ProgressMessage.h"
#include "TestSupport.h"

namespace {

class RecordedDialogs : public BatchDialogs {
public:
    std::vector<BatchPosition> shown;

    void ShowProgress(const BatchPosition& position) override { shown.push_back(position); }
    bool WasCancelled() override { return false; }
    int AskOverwrite(bool*, const wxString&) override { return wxID_NO; }
};

class BatchProgressTest : public testing::Test {
protected:
    // Files of the given sizes; `gzip` ones start with gzip's magic number.
    wxArrayString Inputs(std::initializer_list<std::pair<size_t, bool>> files)
    {
        wxArrayString inputs;
        for (const auto& [size, gzip] : files) {
            const std::string name = wxString::Format("f%zu", inputs.size()).utf8_string();
            std::string bytes(size, ' ');
            if (gzip) {
                bytes[0] = '\x1f';
                bytes[1] = '\x8b';
            }
            WriteFile(m_temp.Path() / name, bytes);
            inputs.Add(m_temp.File(name));
        }
        return inputs;
    }

    // Bytes shown after each reading told.
    std::vector<uint64_t> Told(std::initializer_list<std::pair<uint64_t, uint64_t>> readings)
    {
        const InputFile::Progress reading = m_progress.Reading();
        std::vector<uint64_t> bytes;
        for (const auto& [done, total] : readings) {
            m_now += 1;
            EXPECT_TRUE(reading(done, total)) << "a batch's load is never stopped";
            bytes.push_back(m_dialogs.shown.back().bytes);
        }
        return bytes;
    }

    TempFolder m_temp;
    RecordedDialogs m_dialogs;
    double m_now = 100;
    BatchProgress m_progress{m_dialogs, [this] { return m_now; }};
};

}  // namespace

TEST_F(BatchProgressTest, BytesOfTheFilesHandledPlusThoseReadOfTheCurrentOne)
{
    m_progress.Start(Inputs({{1000, false}, {0, false}, {3000, false}}));
    m_progress.Announce(0);
    EXPECT_EQ(Told({{250, 1000}, {1000, 1000}}), (std::vector<uint64_t>{250, 1000}));
    m_progress.Announce(1);
    m_progress.Announce(2);
    EXPECT_EQ(Told({{1500, 3000}, {900, 3000}}), (std::vector<uint64_t>{2500, 2500}))
        << "a file read again from its start does not move the gauge back";

    const std::vector<int> files{0, 0, 0, 1, 2, 2, 2};
    ASSERT_EQ(m_dialogs.shown.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(m_dialogs.shown[i].files, files[i]) << i;
        EXPECT_EQ(m_dialogs.shown[i].totalFiles, 3);
        EXPECT_EQ(m_dialogs.shown[i].totalBytes, 4000u);
    }
    EXPECT_EQ(m_dialogs.shown[3].bytes, 1000u);  // announcements count the files before
    EXPECT_EQ(m_dialogs.shown[4].bytes, 1000u);
    // Each position names the file announced, without its folder.
    const std::vector<wxString> names{"f0", "f0", "f0", "f1", "f2", "f2", "f2"};
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(m_dialogs.shown[i].name, names[i]) << i;
}

// Copied out against its own size, then read against the uncompressed
// size: each stage is half of the file.
TEST_F(BatchProgressTest, CompressedFileCountsItsCopyOutAndItsReadingHalfEach)
{
    m_progress.Start(Inputs({{1000, true}}));
    m_progress.Announce(0);
    EXPECT_EQ(Told({{0, 1000}, {500, 1000}, {1000, 1000}, {0, 8000}, {4000, 8000}, {8000, 8000}}),
              (std::vector<uint64_t>{0, 250, 500, 500, 750, 1000}));
}

TEST_F(BatchProgressTest, ReadingIsShownAtMostTenTimesASecondAndAnnouncementsAlways)
{
    m_progress.Start(Inputs({{1000, false}, {1000, false}}));
    m_progress.Announce(0);
    const InputFile::Progress reading = m_progress.Reading();
    for (uint64_t done = 1; done <= 1000; ++done) {
        m_now += 0.001;  // a thousand readings in a second
        EXPECT_TRUE(reading(done, 1000));
    }
    EXPECT_GE(m_dialogs.shown.size(), 1u + 9);
    EXPECT_LE(m_dialogs.shown.size(), 1u + 10);
    m_progress.Announce(1);  // at once after a reading shown
    EXPECT_EQ(m_dialogs.shown.back().files, 1);
    EXPECT_TRUE(reading(10, 1000));
    EXPECT_EQ(m_dialogs.shown.back().bytes, 1000u) << "too soon after the announcement";
}

TEST(ProgressBatchDialogs, GaugeFollowsTheBytesAndNeverReachesItsMaximum)
{
    const int range = ProgressBatchDialogs::kGaugeRange;
    struct {
        BatchPosition position;
        int value;
    } const cases[] = {
        {{0, 4, 0, 1000, ""}, 0},
        {{1, 4, 250, 1000, ""}, range / 4},
        {{3, 4, 999, 1000, ""}, range * 999 / 1000},
        {{3, 4, 1000, 1000, ""}, range - 1},
        {{2, 4, 0, 0, ""}, range / 2},  // empty files only: counted by files
        {{0, 0, 0, 0, ""}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressBatchDialogs::GaugeValue(c.position), c.value) << c.position.bytes;
}

// The real dialog: its message names the file, and once Cancel is pressed
// it says that file is being finished (the dialog itself then takes no new
// message).
TEST(ProgressBatchDialogs, NamesTheFileAndAfterCancelSaysItIsBeingFinished)
{
    wxGenericProgressDialog progress("Progress", ProgressMessage::Text("a.json", 0, 2, false),
                                     ProgressBatchDialogs::kGaugeRange, nullptr,
                                     wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    ProgressBatchDialogs dialogs(nullptr, progress, *wxHOURGLASS_CURSOR);
    const BatchPosition second{1, 2, 10, 20, "b.json"};
    dialogs.ShowProgress(second);
    EXPECT_EQ(progress.GetMessage(), "Processing, please wait ...\nFile 2 of 2: b.json");

    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(progress.FindWindow(wxID_CANCEL));
    progress.ProcessWindowEvent(cancel);
    ASSERT_TRUE(dialogs.WasCancelled());
    dialogs.ShowProgress({1, 2, 15, 20, "b.json"});
    EXPECT_EQ(progress.GetMessage(), "Cancelled: the current file is being finished ...\nFile 2 of 2: b.json");
}
