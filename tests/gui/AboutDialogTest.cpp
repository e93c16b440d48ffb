// The About box, shown for real: ordinary mode, splash mode, its lines.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include "AboutDialog.h"
#include "DialogProbe.h"
#include "TransparentStaticText.h"
#include "WindowManager.h"

namespace {
std::unique_ptr<AboutDialog> MakeAbout(const wxString& buildNote = "",
                                       const wxString& extraNote = "")
{
    return std::make_unique<AboutDialog>(nullptr, "Tabulox", "Tabulox version 1.7",
                                         "(c) 2026 Kestrava Software", "Some licence",
                                         buildNote, extraNote);
}

std::vector<TransparentStaticText*> TextLines(wxWindow* window)
{
    std::vector<TransparentStaticText*> lines;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* line = dynamic_cast<TransparentStaticText*>(child))
            lines.push_back(line);
        for (TransparentStaticText* inner : TextLines(child))
            lines.push_back(inner);
    }
    return lines;
}

TransparentStaticText* LineStartingWith(wxWindow* window, const wxString& start)
{
    for (TransparentStaticText* line : TextLines(window))
        if (line->GetLabel().StartsWith(start))
            return line;
    return nullptr;
}

void PressOK(wxDialog* dialog)
{
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->ProcessWindowEvent(click);
}
}  // namespace

TEST(AboutDialog, OrdinaryBoxShowsOKAndClosesOnlyThroughIt)
{
    auto about = MakeAbout();
    bool okVisible = false;
    wxString title;
    DialogProbe probe([&](wxDialog* dialog) {
        okVisible = dialog->FindWindow(wxID_OK)->IsShownOnScreen();
        title = dialog->GetTitle();
        // Still open well after a splash would have ended.
        wxMilliSleep(1300);
        DispatchPending();
        EXPECT_TRUE(dialog->IsModal());
        PressOK(dialog);
    });
    EXPECT_EQ(about->ShowModal(), wxID_OK);
    EXPECT_EQ(probe.m_seen, 1);
    EXPECT_TRUE(okVisible);
    EXPECT_EQ(title, "About Tabulox...");
}

TEST(AboutDialog, SplashHidesOKCentresAndEndsItselfAfterASecond)
{
    auto about = MakeAbout();
    about->m_splash = true;
    bool okShown = true;
    bool dialogShown = false;
    wxPoint centre;
    int frameHeight = 0;
    WindowManager manager;
    DialogProbe probe([&](wxDialog* dialog) {
        okShown = dialog->FindWindow(wxID_OK)->IsShown();
        dialogShown = dialog->IsShownOnScreen();
        // Where the window manager put it, once it has (on a busy machine
        // that may be after the splash has ended).
        manager.WaitPlaced(*dialog, 5000);
        // The whole window, the window manager's frame included (the
        // screen position would be that of the content, below the title).
        centre = dialog->GetPosition() + dialog->GetSize() / 2;
        frameHeight = dialog->GetSize().y - dialog->GetClientSize().y;
    });
    wxStopWatch clock;
    const int result = about->ShowModal();
    const long elapsed = clock.Time();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_GE(elapsed, 950);
    EXPECT_LT(elapsed, 10000);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(okShown);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxPoint screenCentre = screen.GetPosition() + screen.GetSize() / 2;
    EXPECT_NEAR(centre.x, screenCentre.x, 2);
    // The window manager's frame is known only once the first window is up:
    // the splash may be centred on its size without it, and then stands
    // half the frame's height lower.
    EXPECT_NEAR(centre.y, screenCentre.y, 2 + frameHeight / 2);
}

TEST(AboutDialog, ClosingTheSplashEarlyEndsItAtOnceAndTheTimerNeverFires)
{
    auto about = MakeAbout();
    about->m_splash = true;
    DialogProbe probe([](wxDialog* dialog) {
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog->GetId());
        close.SetEventObject(dialog);
        dialog->ProcessWindowEvent(close);
    });
    wxStopWatch clock;
    about->ShowModal();  // the result of the close box is the library's
    EXPECT_LT(clock.Time(), 900);
    about.reset();
    // A timer left running would now fire on a deleted dialog.
    wxMilliSleep(1200);
    DispatchPending();
}

TEST(AboutDialog, ShowsTheBuildLineAndTheExtraNoteOnlyWhenGiven)
{
    auto plain = MakeAbout();
    auto noted = MakeAbout(" beta", "Made for testing");

    TransparentStaticText* build = LineStartingWith(plain.get(), "  Build: ");
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetLabel(), "  Build: Linux-unicode");
    build = LineStartingWith(noted.get(), "  Build: ");
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetLabel(), "  Build: Linux-unicode beta");

    EXPECT_EQ(TextLines(plain.get()).size(), 6u);
    EXPECT_EQ(TextLines(noted.get()).size(), 7u);
    TransparentStaticText* note = LineStartingWith(noted.get(), "Made for testing");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetWindowStyle() & wxALIGN_CENTRE_HORIZONTAL, wxALIGN_CENTRE_HORIZONTAL);

    TransparentStaticText* web = LineStartingWith(plain.get(), "www.");
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->GetLabel().EndsWith(".example"));
}

TEST(AboutDialog, TakesTheSizeItsContentsNeedAndCannotBeResized)
{
    auto about = MakeAbout();
    EXPECT_FALSE(about->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(about->GetClientSize(), about->GetSizer()->GetMinSize());
}
