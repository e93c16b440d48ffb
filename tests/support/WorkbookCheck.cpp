#include "WorkbookCheck.h"

#include "ChildRun.h"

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
    return run.exited && run.exitCode <= 1 && !result.empty() ? result : result + run.printedErrors;
}
