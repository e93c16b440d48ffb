/*
 * Runs Python checker scripts through RunChild and turns their output into one text for the test
 * to compare. Both functions pass full paths as arguments and treat exit codes 0 and 1 as a
 * finished check.
 */
#include "WorkbookCheck.h"

#include "ChildRun.h"

namespace {

// Runs the checker `script` with Debian's Python, where python3-openpyxl is.
std::string RunCheck(const char* script, std::vector<std::string> arguments)
{
    // Python takes the script as its first argument and hands the rest to it.
    arguments.insert(arguments.begin(), script);
    const ChildRun run = RunChild("/usr/bin/python3", arguments, std::filesystem::temp_directory_path());
    std::string result = run.output;
    // Without its line end, a printed "ok\n" equals "ok".
    while (!result.empty() && result.back() == '\n')
        result.pop_back();
    return run.exited && run.exitCode <= 1 && !result.empty() ? result : result + run.printedErrors;
}

}  // namespace

std::string CompareWorkbooks(const std::filesystem::path& xlsx, const std::filesystem::path& reference)
{
    return RunCheck(WORKBOOK_COMPARE, {xlsx.string(), reference.string()});
}

std::string CheckWorkbook(const std::filesystem::path& csv, const std::filesystem::path& xlsx,
                          const std::string& sheetName, uint64_t rowsPerSheet)
{
    // Debian's Python, where python3-openpyxl is.
    const ChildRun run = RunChild("/usr/bin/python3",
                                  {WORKBOOK_CHECK, csv.string(), xlsx.string(), sheetName,
                                   std::to_string(rowsPerSheet)},
                                  std::filesystem::temp_directory_path());
    std::string result = run.output;
    while (!result.empty() && result.back() == '\n')
        result.pop_back();
    // With any other ending, or no output, standard error is added: a script that dies with exit
    // code 1 before printing gives its traceback, not an empty text.
    return run.exited && run.exitCode <= 1 && !result.empty() ? result : result + run.printedErrors;
}
