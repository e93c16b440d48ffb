// The preview window: the grid under the header line, columns sized to
// their contents within a limit, the messages of a file that gives no
// table; and how the main window opens it, from the File menu or a double
// click on a path of the list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "DialogProbe.h"
#include "MainFrame.h"
#include "PreviewDialog.h"
#include "PreviewTable.h"
#include "TempFolder.h"

namespace {

// Tries the preview in two stages. The first tests write JSON into a temporary folder, load it
// into a PreviewTable and build a PreviewDialog from that table, then inspect the grid or the
// messages directly; the table is loaded before the dialog is made and outlives it. The later
// fixture adds a MainFrame and goes through its events instead, with a DialogProbe that notes each
// preview's title and closes it, since a modal dialog would otherwise hold up the test.
class PreviewDialogTest : public testing::Test {
protected:
    wxString Input(const std::string& name, const std::string& json)
    {
        WriteFile(m_temp.Path() / name, json);
        return m_temp.File(name);
    }

    // Texts of the dialog's static texts, top to bottom.
    static std::vector<wxString> Labels(wxWindow* dialog)
    {
        std::vector<wxString> labels;
        // Only direct children are looked at, in the order they were created; controls of other
        // kinds fail the cast and are left out.
        for (wxWindow* child : dialog->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                labels.push_back(text->GetLabel());
        return labels;
    }

    TempFolder m_temp;
};

}  // namespace

TEST_F(PreviewDialogTest, GridShowsTheHeaderAndRowsWithColumnsSizedToFit)
{
    const std::string wide(400, 'w');
    // The raw string is closed and reopened around the long value, with the JSON quotes kept
    // inside the raw parts. The table has four columns: the element number, id, long and x. The
    // second record fills only the first two.
    const wxString path = Input("a.json", R"([{"id": 1, "long": ")" + wide + R"(", "x": "a"}, {"id": 2}])");
    PreviewTable table;
    ASSERT_TRUE(table.Load(path, {}));
    PreviewDialog dialog(nullptr, path, table);
    EXPECT_EQ(dialog.GetTitle(), "Preview - a.json");
    EXPECT_EQ(Labels(&dialog), (std::vector<wxString>{path, "2 rows, 4 columns: the whole file."}));
    wxGrid* grid = dialog.m_grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 2);
    ASSERT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(1), "id");
    EXPECT_EQ(grid->GetCellValue(0, 2), wxString(wide));
    EXPECT_EQ(grid->GetCellValue(1, 1), "2");
    EXPECT_TRUE(grid->IsReadOnly(0, 0) || !grid->IsEditable());
    // 400 letters need more room than the limit allows, so the width must be exactly the limit.
    EXPECT_EQ(grid->GetColSize(2), PreviewDialog::kMaxColumnWidth);
    wxClientDC dc(grid);
    // The column name is drawn in the label font, so it has to be measured in that font and not in
    // the one the DC starts with.
    dc.SetFont(grid->GetLabelFont());
    EXPECT_GE(grid->GetColSize(1), dc.GetTextExtent("id").x) << "a narrow column still shows its name";
}

// Four rows take four rows' height, not the window's most; numbers stand
// right, text left.
TEST_F(PreviewDialogTest, GridAsHighAsItsRowsWithNumbersAlignedRight)
{
    // The zip is a string in the JSON but looks like a number, which is what decides its alignment
    // below.
    const wxString path = Input("a.json", R"([{"id": 1, "name": "Ada", "zip": "10001"}, {"id": -2.5e3},
                                              {"id": 3}, {"id": 4}])");
    PreviewTable table;
    ASSERT_TRUE(table.Load(path, {}));
    PreviewDialog dialog(nullptr, path, table);
    wxGrid* grid = dialog.m_grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 4);
    EXPECT_LT(grid->GetSize().y, PreviewDialog::kMaxGridHeight);
    EXPECT_GE(grid->GetSize().y, grid->GetColLabelSize() + 4 * grid->GetRowSize(0));
    // Whether a cell is visible depends on the real layout, so the dialog is shown and its pending
    // events are handled first.
    dialog.Show();
    DispatchPending();
    EXPECT_TRUE(grid->IsVisible(3, 1)) << "the last row whole";

    const auto alignment = [&](int row, int col) {
        int horizontal = 0, vertical = 0;
        grid->GetCellAlignment(row, col, &horizontal, &vertical);
        return horizontal;
    };
    EXPECT_EQ(alignment(0, 1), wxALIGN_RIGHT);  // 1
    EXPECT_EQ(alignment(1, 1), wxALIGN_RIGHT);  // -2500
    EXPECT_EQ(alignment(0, 0), wxALIGN_RIGHT);  // the element number
    EXPECT_EQ(alignment(0, 2), wxALIGN_LEFT);   // Ada
    EXPECT_EQ(alignment(0, 3), wxALIGN_RIGHT) << "10001 reads as a number";
    EXPECT_EQ(alignment(1, 2), wxALIGN_LEFT);   // empty
}

TEST_F(PreviewDialogTest, GridHeightStopsAtItsLimit)
{
    // Header height plus rows times row height plus the last argument plus 2: 30 + 100 + 0 + 2 =
    // 132 here and 147 on the next line. 200 rows would come to 5047, so the limit applies.
    EXPECT_EQ(PreviewDialog::GridHeight(30, 4, 25, 0), 30 + 4 * 25 + 2);
    EXPECT_EQ(PreviewDialog::GridHeight(30, 4, 25, 15), 30 + 4 * 25 + 15 + 2);
    EXPECT_EQ(PreviewDialog::GridHeight(30, 200, 25, 15), PreviewDialog::kMaxGridHeight);
}

TEST_F(PreviewDialogTest, SummarySaysWhenTheFileGoesOn)
{
    std::string json = "[";
    // 300 records are more than the 200 rows a preview holds, so the summary has to mention the
    // rest. The two columns are the element number and id.
    for (int i = 0; i < 300; ++i)
        json += std::string(i ? "," : "") + R"({"id": )" + std::to_string(i) + "}";
    PreviewTable table;
    ASSERT_TRUE(table.Load(Input("a.json", json + "]"), {}));
    EXPECT_EQ(PreviewDialog::Summary(table),
              "First 200 rows, 2 columns: the file goes on beyond them.\n"
              "Columns that appear only further on in the file are not shown.");
}

TEST_F(PreviewDialogTest, FileWithoutATableShowsItsMessages)
{
    // The text ends where a value should follow, so parsing fails and there is no table.
    const wxString path = Input("broken.json", "{\"open\": ");
    PreviewTable table;
    ASSERT_FALSE(table.Load(path, {}));
    PreviewDialog dialog(nullptr, path, table);
    // Without a table no grid is made and m_grid stays null, so code that uses it must check
    // first.
    EXPECT_EQ(dialog.m_grid, nullptr);
    wxTextCtrl* messages = nullptr;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            messages = text;
    ASSERT_NE(messages, nullptr);
    EXPECT_NE(messages->GetValue().Find("Failed to load JSON file:\n" + path), wxNOT_FOUND);
    EXPECT_EQ(Labels(&dialog), (std::vector<wxString>{path, "This file gives no table:"}));
}

class PreviewFromTheWindowTest : public PreviewDialogTest {
protected:
    void SetUp() override
    {
        m_frame = new MainFrame;
        m_frame->Show();
        DispatchPending();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // The frame is really deleted here, while the temporary folder still exists, as m_temp
        // goes only with the fixture itself.
        DispatchPending();
    }

    // Titles of the previews opened by `action`, each closed at once.
    std::vector<wxString> PreviewsOf(const std::function<void()>& action)
    {
        std::vector<wxString> titles;
        // The probe has to exist before the action runs: the action does not return until its
        // dialog is closed, and only this callback closes it. If nothing opens, the list of titles
        // stays empty.
        DialogProbe probe([&](wxDialog* dialog) {
            titles.push_back(dialog->GetTitle());
            EXPECT_TRUE(dialog->IsShownOnScreen());
            dialog->EndModal(wxID_CLOSE);
        });
        action();
        DispatchPending();
        return titles;
    }

    // Three files chosen as "Open with" chooses them.
    wxArrayString Paths3()
    {
        wxArrayString paths;
        for (const char* name : {"a.json", "b.json", "c.json"})
            paths.Add(Input(name, R"([{"id": 1}])"));
        return paths;
    }

    bool PreviewEnabled()
    {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        // Asks the frame as the toolkit would when it updates the menu. The event reports disabled
        // unless a handler enables it, so a missing handler gives false as well.
        wxUpdateUIEvent update(ID_PREVIEW);
        m_frame->ProcessWindowEvent(update);
        return update.GetEnabled();
    }

    // Turns null when the frame is deleted, so TearDown does not destroy a window that is already
    // gone.
    wxWeakRef<MainFrame> m_frame;
};

TEST_F(PreviewFromTheWindowTest, DoubleClickOnAPathPreviewsThatFile)
{
    m_frame->OpenFiles(Paths3());
    wxTextCtrl* list = m_frame->m_inputFilesText;
    // The list lays out its new text in the toolkit's main loop, as it is
    // drawn, later on a busy machine; a user only ever clicks on text laid
    // out: each line's start is found on that line.
    const auto laidOut = [&] {
        // Takes the third character of each line, asks for its place on screen and then which line
        // lies there. Three pixels right and down keep the point inside the character and off its
        // edge. Both directions must agree on every line.
        for (long line : {0, 1, 2}) {
            const wxPoint start = list->PositionToCoords(list->XYToPosition(2, line));
            long column = 0, row = -1;
            if (start == wxDefaultPosition ||
                list->HitTest(start + wxPoint(3, 3), &column, &row) == wxTE_HT_UNKNOWN || row != line)
                return false;
        }
        return true;
    };
    {
        // Runs a real event loop so that the list can be drawn, and checks every 50 ms. After 5
        // seconds it gives up, so a list that is never laid out fails the assertion below and does
        // not hang the test.
        wxEventLoop loop;
        wxTimer check;
        wxStopWatch watch;
        check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (laidOut() || watch.Time() > 5000)
                loop.Exit();
        });
        check.Start(50);
        loop.Run();
    }
    ASSERT_TRUE(laidOut()) << "the list's lines were not laid out";
    // Starts on the second line, so a handler that just opened the first file would fail at once.
    for (long line : {1, 0, 2}) {
        const wxPoint start = list->PositionToCoords(list->XYToPosition(2, line));
        ASSERT_NE(start, wxDefaultPosition);
        const std::vector<wxString> titles = PreviewsOf([&] {
            wxMouseEvent click(wxEVT_LEFT_DCLICK);
            click.SetPosition(start + wxPoint(3, 3));
            click.SetEventObject(list);
            list->ProcessWindowEvent(click);
        });
        EXPECT_EQ(titles, std::vector<wxString>{wxString::Format("Preview - %c.json", char('a' + line))})
            << "line " << line;
    }
}

TEST_F(PreviewFromTheWindowTest, FileMenuPreviewsTheFileOfTheInsertionPoint)
{
    // With no files in the list there is nothing to preview, so the entry must be disabled.
    EXPECT_FALSE(PreviewEnabled());
    m_frame->OpenFiles(Paths3());
    EXPECT_TRUE(PreviewEnabled());
    wxMenuItem* item = m_frame->GetMenuBar()->FindItem(ID_PREVIEW);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Preview...");

    const auto preview = [&] {
        wxCommandEvent command(wxEVT_MENU, ID_PREVIEW);
        m_frame->ProcessWindowEvent(command);
    };
    m_frame->m_inputFilesText->SetInsertionPoint(0);
    EXPECT_EQ(PreviewsOf(preview), std::vector<wxString>{"Preview - a.json"});
    m_frame->m_inputFilesText->SetInsertionPoint(m_frame->m_inputFilesText->XYToPosition(1, 2));
    EXPECT_EQ(PreviewsOf(preview), std::vector<wxString>{"Preview - c.json"});
    m_frame->m_inputFilesText->SetInsertionPointEnd();  // the empty line after the last
    // No file belongs to that empty line, so the preview falls back to the first one in the list.
    EXPECT_EQ(PreviewsOf(preview), std::vector<wxString>{"Preview - a.json"});
}
