// The gradient panel's painting, drawn into a memory bitmap.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "ProgramImages.h"
#include "wxImagePanel.h"

namespace {
// Paints the panel into a bitmap of `size` and returns it as an image.
wxImage Painted(const wxImagePanel& panel, const wxSize& size)
{
    wxBitmap target(size.x, size.y, 24);
    {
        // The inner block ends the DC's life before the conversion: a bitmap must not still be
        // selected into a wxMemoryDC when its pixels are read.
        wxMemoryDC dc(target);
        panel.Draw(dc, size);
    }
    return target.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Compares each channel on its own, so a value may be off by up to the tolerance in all three at
// once; flat background checks pass 2 instead of 12.
void ExpectNear(const wxColour& actual, const wxColour& expected, int tolerance = 12)
{
    EXPECT_NEAR(actual.Red(), expected.Red(), tolerance) << actual.GetAsString();
    EXPECT_NEAR(actual.Green(), expected.Green(), tolerance) << actual.GetAsString();
    EXPECT_NEAR(actual.Blue(), expected.Blue(), tolerance) << actual.GetAsString();
}

class ImagePanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "panel");
        m_panel = new wxImagePanel(m_frame);
        // Must stay equal to kGrey, which the tests expect wherever no bitmap is drawn.
        m_panel->SetBackgroundColour(wxColour(200, 200, 200));
    }
    // The panel is the frame's child and is deleted with it, so it needs no cleanup of its own.
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
    wxImagePanel* m_panel = nullptr;
};

const wxColour kTop(51, 72, 135);
const wxColour kBottom(0, 15, 56);
const wxColour kGrey(200, 200, 200);
}  // namespace

TEST(ProgramImages, CarriesEveryPictureAtItsSize)
{
    struct Case {
        const char* name;
        wxSize size;
    } cases[] = {{"programicon", {16, 16}},
                 {"programiconbmp", {32, 32}},
                 {"makerlogo", {60, 62}},
                 {"aboutback", {33, 211}}};
    for (const Case& c : cases) {
        const wxBitmap bitmap = ProgramImage(c.name);
        // Stops the whole test at the first picture that fails to load, before its size is asked
        // for.
        ASSERT_TRUE(bitmap.IsOk()) << c.name;
        EXPECT_EQ(bitmap.GetSize(), c.size) << c.name;
    }
    EXPECT_TRUE(ProgramIcon("programicon").IsOk());
}

TEST_F(ImagePanelTest, WithoutABitmapShowsOnlyItsBackground)
{
    const wxImage image = Painted(*m_panel, {40, 40});
    ExpectNear(At(image, 0, 0), kGrey, 2);
    ExpectNear(At(image, 39, 39), kGrey, 2);
}

TEST_F(ImagePanelTest, UnstretchedDrawsTheBitmapAtItsNaturalSize)
{
    m_panel->SetBitmap(ProgramImage("aboutback"));
    const wxImage image = Painted(*m_panel, {100, 300});
    ExpectNear(At(image, 0, 0), kTop);
    // Last pixel of the 33 by 211 bitmap, counted from zero.
    ExpectNear(At(image, 32, 210), kBottom);
    // x = 50 lies right of the 33 columns and, below, y = 250 lies under the 211 rows, so both
    // points show background.
    ExpectNear(At(image, 50, 100), kGrey, 2);
    ExpectNear(At(image, 10, 250), kGrey, 2);
}

TEST_F(ImagePanelTest, StretchedCoversTheWholeArea)
{
    m_panel->SetBitmap(ProgramImage("aboutback"));
    m_panel->SetStretch(true);
    // The first size enlarges the bitmap both ways; the second widens it but squeezes 211 rows
    // into 120.
    for (const wxSize size : {wxSize(100, 300), wxSize(300, 120)}) {
        const wxImage image = Painted(*m_panel, size);
        ExpectNear(At(image, 0, 0), kTop);
        ExpectNear(At(image, size.x - 1, 0), kTop);
        ExpectNear(At(image, size.x - 1, size.y - 1), kBottom);
        ExpectNear(At(image, 0, size.y - 1), kBottom);
    }
}

TEST_F(ImagePanelTest, StretchedEmptyBitmapIsDrawnUnscaled)
{
    // A default-constructed bitmap is invalid and has no size to scale from, so even with
    // stretching on only the background may appear.
    m_panel->SetBitmap(wxBitmap());
    m_panel->SetStretch(true);
    const wxImage image = Painted(*m_panel, {50, 50});
    ExpectNear(At(image, 25, 25), kGrey, 2);
}
