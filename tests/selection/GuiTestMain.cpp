// Entry point of the GUI test programs: GoogleTest inside a running wxApp.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/memconf.h>

namespace {

// A failed library assertion would open a message box nobody answers.
void AssertAsFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wxWidgets assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (done at build time) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // The application object is the one the test program names with
    // wxIMPLEMENT_APP_NO_MAIN; its OnInit is not run.
    wxInitializer library(argc, argv);
    if (!library.IsOk()) {
        fprintf(stderr, "wxWidgets could not start (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(AssertAsFailure);
    wxLog::SetLogLevel(wxLOG_Info);
    // The options the windows keep stay in memory, never in the home folder.
    wxConfigBase::Set(new wxMemoryConfig);
    const int result = RUN_ALL_TESTS();
    delete wxConfigBase::Set(nullptr);
    return result;
}
