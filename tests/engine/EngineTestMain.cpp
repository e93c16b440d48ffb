/*
 * Runs the registered tests while wxWidgets stays initialised.
 */
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    // Failed tests return 1, so 2 means wxWidgets did not start.
    if (!wx.IsOk())
        return 2;
    return RUN_ALL_TESTS();
}
