// Test entry point: the library is set up once, as the program does.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer library;
    if (!library.IsOk())
        return 1;
    return RUN_ALL_TESTS();
}
