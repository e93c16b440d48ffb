// What the About box looks like on screen: the lines sit on the gradient,
// not on boxes of their own.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/gdicmn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/image.h>

#include <cstdlib>

#include "AboutDialog.h"
#include "DialogProbe.h"
#include "TransparentStaticText.h"

namespace {
// What the X server shows in `area`, read back with ImageMagick's import
// (GTK 3 cannot blit from the screen).
wxImage Grab(const wxRect& area)
{
    const wxString file = wxFileName::CreateTempFileName("tabulox-grab") + ".png";
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s",
                                              area.width, area.height, area.x, area.y, file);
    wxArrayString output, errors;
    if (wxExecute(command, output, errors, wxEXEC_SYNC) != 0)
        return wxImage();
    wxImage image(file, wxBITMAP_TYPE_PNG);
    wxRemoveFile(file);
    wxRemoveFile(file.BeforeLast('.'));
    return image;
}

bool Bluish(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    return b > r + 30 && b > g + 30 && b < 160;
}
}  // namespace

TEST(AboutLook, TextLinesShowTheGradientAroundTheirLetters)
{
    AboutDialog about(nullptr, "Tabulox", "Tabulox version 1.7", "(c) 2026 Kestrava Software",
                      "Some licence", "", "");
    if (wxDisplayDepth() < 24)
        GTEST_SKIP() << "colours need a 24-bit display";
    // Bottom right, clear of the centred and top-left windows of tests
    // running beside this one on the same display.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    about.Move(screen.GetRight() + 1 - about.GetSize().x,
               screen.GetBottom() + 1 - about.GetSize().y);
    about.Show();
    about.Raise();
    // Wait (on a busy machine for a while) until the gradient is on screen.
    const wxRect corner(about.GetScreenPosition(), wxSize(4, 4));
    bool painted = false;
    for (int i = 0; i < 100 && !painted; ++i) {
        DispatchPending();
        wxMilliSleep(30);
        const wxImage image = Grab(corner);
        painted = image.IsOk() && Bluish(image, 2, 2);
    }
    ASSERT_TRUE(painted) << "the About box never appeared on screen";
    DispatchPending();
    int lines = 0;
    for (wxWindow* child : about.FindWindow("ImagePanel")->GetChildren()) {
        auto* line = dynamic_cast<TransparentStaticText*>(child);
        if (!line)
            continue;
        ++lines;
        const wxRect rect = line->GetScreenRect();
        const wxImage image = Grab(rect);
        ASSERT_TRUE(image.IsOk()) << "import failed";
        // Corners of the control lie outside the glyphs.
        EXPECT_TRUE(Bluish(image, 0, 0)) << line->GetLabel();
        EXPECT_TRUE(Bluish(image, rect.width - 1, rect.height - 1)) << line->GetLabel();
        // And the letters are there in their own colour.
        const wxColour ink = line->GetForegroundColour();
        int inked = 0;
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                if (std::abs(image.GetRed(x, y) - ink.Red()) < 40 &&
                    std::abs(image.GetGreen(x, y) - ink.Green()) < 40 &&
                    std::abs(image.GetBlue(x, y) - ink.Blue()) < 40)
                    ++inked;
        EXPECT_GT(inked, 5) << line->GetLabel();
    }
    EXPECT_EQ(lines, 6);
    about.Hide();
}
